import { useEffect, useRef } from "react";
import { toast } from "sonner";
import { useStorageSpaceStore } from "@/shared/storage/storage-space-store";

export const DISK_FULL_TITLE = "No queda espacio en el disco";
export const DISK_FULL_DESCRIPTION =
  "Los cambios se conservan solo mientras esta ventana siga abierta. Se guardarán en este equipo en cuanto haya espacio.";
export const SPACE_BACK_TITLE = "Vuelve a haber espacio en el disco";
export const SPACE_BACK_DESCRIPTION = "Los cambios se han guardado en este equipo.";

const DISK_FULL_TOAST_ID = "disk-full";

/**
 * Tells the user while the disk is too full for the page's storage, for as long as it lasts: what
 * is typed meanwhile lives only in this window. Once space is back and the kept changes have been
 * written, it says so.
 */
export function DiskFullNotice() {
  const phase = useStorageSpaceStore((state) => state.phase);
  const shown = useRef(false);
  useEffect(() => {
    if (phase === "holding") {
      shown.current = true;
      toast.warning(DISK_FULL_TITLE, { id: DISK_FULL_TOAST_ID, description: DISK_FULL_DESCRIPTION, duration: Infinity });
      return;
    }
    if (!shown.current) return;
    shown.current = false;
    toast.dismiss(DISK_FULL_TOAST_ID);
    if (phase === "written-again") toast.success(SPACE_BACK_TITLE, { description: SPACE_BACK_DESCRIPTION });
  }, [phase]);
  return null;
}
