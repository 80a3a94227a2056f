import { Toaster } from "sonner";

const tintedToast = {
  success: "border-emerald-500/35 bg-[color-mix(in_oklab,var(--color-emerald-500)_14%,rgb(0_0_0/0.8))]",
  error: "border-red-500/35 bg-[color-mix(in_oklab,var(--color-red-500)_14%,rgb(0_0_0/0.8))]",
  warning: "border-amber-500/35 bg-[color-mix(in_oklab,var(--color-amber-500)_14%,rgb(0_0_0/0.8))]",
};

/** The pages' one notification area; every page reports through sonner's `toast`. */
export function ToastArea() {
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
