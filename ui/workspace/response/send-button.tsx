import { Loader2, Send } from "lucide-react";
import { Button } from "@/ui/button";

/** "Enviar": off while sending and while the resolved URL is blank. */
export function SendButton({ sending, resolvedUrl, onSend }: { sending: boolean; resolvedUrl: string; onSend(): void }) {
  return (
    <Button type="button" disabled={sending || resolvedUrl.trim() === ""} onClick={onSend}>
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
