import { useEffect } from "react";
import { Toaster } from "sonner";

const tintedToast = {
  success: "border-emerald-500/35 bg-[color-mix(in_oklab,var(--color-emerald-500)_14%,rgb(0_0_0/0.8))]",
  error: "border-red-500/35 bg-[color-mix(in_oklab,var(--color-red-500)_14%,rgb(0_0_0/0.8))]",
  warning: "border-amber-500/35 bg-[color-mix(in_oklab,var(--color-amber-500)_14%,rgb(0_0_0/0.8))]",
};

/**
 * When the focus leaves the notifications, sonner hands it back to the element that had it before
 * them, wherever the keyboard sent it. So Tab past the page's last notification, which the desktop
 * window wraps to the page's first element, went back to the element before the notifications, and
 * Tab cycled through them and never reached the page's top. The focus stays where it went.
 */
function keepFocusWhereItWent(event: FocusEvent): void {
  const left = event.target;
  const went = event.relatedTarget;
  if (!(left instanceof Element) || !left.closest(NOTIFICATIONS)) return;
  if (!(went instanceof HTMLElement) || !went.isConnected || went.closest(NOTIFICATIONS) || document.activeElement === went) return;
  went.focus();
}

const NOTIFICATIONS = "[data-sonner-toaster]";

/** The pages' one notification area; every page reports through sonner's `toast`. */
export function ToastArea() {
  // On the document, so it runs after sonner's own handler, which React calls from the page's root.
  useEffect(() => {
    document.addEventListener("focusout", keepFocusWhereItWent);
    return () => document.removeEventListener("focusout", keepFocusWhereItWent);
  }, []);
  return (
    <Toaster
      position="bottom-right"
      theme="dark"
      closeButton
      richColors
      visibleToasts={3}
      duration={4000}
      toastOptions={{
        unstyled: true,
        classNames: {
          toast:
            "relative flex w-full max-w-[22rem] font-sans items-start gap-2 rounded-lg border border-white/8 bg-black/80 px-4 py-3 text-sm text-zinc-100 shadow-lg backdrop-blur-md",
          title: "font-medium",
          description: "text-xs text-zinc-400",
          closeButton:
            "absolute top-2 right-2 border-0 bg-transparent text-zinc-400 hover:text-zinc-200 [&_svg]:size-3.5",
          actionButton: "rounded-md border border-white/10 bg-white/5 px-2 py-1 text-xs",
          ...tintedToast,
        },
      }}
    />
  );
}
