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

/** The send's error line under the editor's tabs. */
export function SendErrorLine({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p role="alert" className="text-sm text-red-400">
      {text}
    </p>
  );
}
