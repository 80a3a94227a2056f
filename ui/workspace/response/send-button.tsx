import { Loader2, Send } from "lucide-react";
import { useEffect, useRef } from "react";
import { Button } from "@/ui/button";
import { focusFellToPage } from "@/ui/focus-when-shown";

/**
 * "Enviar": off while sending and while the resolved URL is blank. Switched off under the focus, it
 * loses it to the page; pressed with the focus, it takes it back once it is on again.
 */
export function SendButton({ sending, resolvedUrl, onSend }: { sending: boolean; resolvedUrl: string; onSend(): void }) {
  const button = useRef<HTMLButtonElement>(null);
  const pressedWithFocus = useRef(false);
  const disabled = sending || resolvedUrl.trim() === "";

  useEffect(() => {
    if (disabled || !pressedWithFocus.current) return;
    pressedWithFocus.current = false;
    if (focusFellToPage()) button.current?.focus();
  }, [disabled]);

  return (
    <Button
      ref={button}
      type="button"
      disabled={disabled}
      onClick={() => {
        pressedWithFocus.current = document.activeElement === button.current;
        onSend();
      }}
    >
      {sending ? <Loader2 aria-hidden className="animate-spin" /> : <Send aria-hidden />}
      {sending ? "Enviando…" : "Enviar"}
    </Button>
  );
}

/** The send's error line under the editor's tabs; its tooltip holds the native reason when there is one. */
export function SendErrorLine({ text, reason = null }: { text: string | null; reason?: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" title={reason ?? undefined} className="text-sm text-red-400">
      {text}
    </p>
  );
}
