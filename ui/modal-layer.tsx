import * as Dialog from "@radix-ui/react-dialog";
import { createContext, useContext, useState, type ComponentProps, type ReactNode, type RefObject } from "react";

export interface ModalLayerProps {
  open: boolean;
  /**
   * Called on Escape (when this layer is the topmost) and on a press outside its content. Absent:
   * neither closes the layer, for a notice only its own buttons may close, or while a deletion runs.
   */
  onDismiss?: () => void;
  children: ReactNode;
}

/** What had the focus when the layer opened, to have it back when the layer closes. */
const OpenerContext = createContext<HTMLElement | null>(null);

/**
 * Every modal layer of the pages: it takes the focus when it opens, keeps Tab and Shift+Tab inside,
 * hides the rest of the page from screen readers, and gives the focus back to what was focused
 * before it opened. Layers stack: Escape reaches only the topmost one.
 */
export function ModalLayer({ open, ...props }: ModalLayerProps) {
  return open ? <OpenModalLayer {...props} /> : null;
}

function OpenModalLayer({ onDismiss, children }: Omit<ModalLayerProps, "open">) {
  // Read before the layer's first commit: a field that focuses itself on mount would hide the opener.
  const [opener] = useState(() => (document.activeElement instanceof HTMLElement ? document.activeElement : null));
  return (
    <OpenerContext.Provider value={opener}>
      <Dialog.Root
        open
        onOpenChange={(next) => {
          if (!next) onDismiss?.();
        }}
      >
        <Dialog.Portal>{children}</Dialog.Portal>
      </Dialog.Root>
    </OpenerContext.Provider>
  );
}

/** What lies under the layer's content; a press on it counts as a press outside. */
export function ModalBackdrop(props: ComponentProps<typeof Dialog.Overlay>) {
  return <Dialog.Overlay {...props} />;
}

export type ModalContentProps = Omit<ComponentProps<typeof Dialog.Content>, "onOpenAutoFocus" | "role"> & {
  role?: "dialog" | "alertdialog";
  /** Focused when the layer opens; absent: its first focusable element. */
  initialFocus?: RefObject<HTMLElement | null>;
};

const canTakeFocus = (element: HTMLElement | null): element is HTMLElement =>
  element !== null && element.isConnected && !element.matches(":disabled");

/**
 * The layer itself, with the dialog role; label it with `aria-labelledby` and, when it has one,
 * `aria-describedby`. A caller's `onCloseAutoFocus` that prevents the default sends the focus elsewhere.
 */
export function ModalContent({ initialFocus, role = "dialog", onCloseAutoFocus, ...props }: ModalContentProps) {
  const opener = useContext(OpenerContext);
  return (
    <Dialog.Content
      role={role}
      aria-modal="true"
      // Radix points aria-describedby at an element of its own unless the caller names one.
      aria-describedby={props["aria-describedby"]}
      onOpenAutoFocus={(event) => {
        if (!initialFocus?.current) return;
        event.preventDefault();
        initialFocus.current.focus();
      }}
      onCloseAutoFocus={(event) => {
        onCloseAutoFocus?.(event);
        if (event.defaultPrevented) return;
        event.preventDefault();
        if (canTakeFocus(opener)) opener.focus();
      }}
      {...props}
    />
  );
}
