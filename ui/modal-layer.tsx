import * as Dialog from "@radix-ui/react-dialog";
import { createContext, useContext, useLayoutEffect, useRef, useState, type ComponentProps, type ReactNode, type RefObject } from "react";

export interface ModalLayerProps {
  open: boolean;
  /**
   * Called on Escape (when this layer is the topmost) and on a press outside its content. Absent:
   * neither closes the layer, for a notice only its own buttons may close, or while a deletion runs.
   */
  onDismiss?: () => void;
  children: ReactNode;
}

/** The open layers in the order they opened; the last one is drawn over the others. */
const openLayers: RefObject<(() => void) | undefined>[] = [];

// Escape is routed here rather than by the dialog library: its own choice of the topmost layer
// follows re-renders, and on a loaded machine it was seen giving Escape to the layer underneath.
// Window capture runs before the library's document listeners, which then see the key handled.
function onEscapeKeyDown(event: KeyboardEvent): void {
  if (event.key !== "Escape" || event.isComposing || event.defaultPrevented) return;
  const topmost = openLayers.at(-1);
  if (!topmost) return;
  event.preventDefault();
  topmost.current?.();
}

/** Keeps the layer in the stack while it is open, with its latest dismissal. */
function useStackedLayer(onDismiss: (() => void) | undefined): void {
  const dismiss = useRef(onDismiss);
  useLayoutEffect(() => {
    dismiss.current = onDismiss;
  });
  useLayoutEffect(() => {
    if (openLayers.length === 0) window.addEventListener("keydown", onEscapeKeyDown, { capture: true });
    openLayers.push(dismiss);
    return () => {
      openLayers.splice(openLayers.indexOf(dismiss), 1);
      if (openLayers.length === 0) window.removeEventListener("keydown", onEscapeKeyDown, { capture: true });
    };
  }, []);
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
  useStackedLayer(onDismiss);
  return (
    <OpenerContext.Provider value={opener}>
      <Dialog.Root
        open
        // A press outside the content; Escape comes through the stack above.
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

export type ModalContentProps = Omit<ComponentProps<typeof Dialog.Content>, "onOpenAutoFocus" | "onEscapeKeyDown" | "role"> & {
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
      onEscapeKeyDown={(event) => event.preventDefault()}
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
