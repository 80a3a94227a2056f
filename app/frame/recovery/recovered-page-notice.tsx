import { useEffect } from "react";
import { toast } from "sonner";
import { pageWasRecovered } from "@/shared/bridge/shell-globals";

export const RECOVERED_PAGE_TITLE = "La ventana se ha reiniciado tras un fallo";
// What the page had written to web storage outlives its process; the last moments of typing, which
// are written a little later, and what was held back while the disk was full, do not.
export const RECOVERED_PAGE_DESCRIPTION =
  "Se conserva lo que ya estaba guardado en este equipo; los cambios de los últimos instantes pueden haberse perdido.";

/** Longer than the area's default: the user has just seen the window go blank and come back. */
const NOTICE_DURATION_MS = 8000;

// The mark belongs to the document: a frame mounted again within it must not tell the user twice.
let told = false;

/** Tells the user, once per document, that the window came back after its page process died. */
export function RecoveredPageNotice() {
  useEffect(() => {
    if (told || !pageWasRecovered()) return;
    told = true;
    toast.warning(RECOVERED_PAGE_TITLE, { description: RECOVERED_PAGE_DESCRIPTION, duration: NOTICE_DURATION_MS });
  }, []);
  return null;
}
