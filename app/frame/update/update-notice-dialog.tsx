import { useRef } from "react";
import { toast } from "sonner";
import { downloadPageUrl } from "@/shared/config";
import { useUpdateNoticeStore } from "@/shared/stores/update-notice-store";
import { Button } from "@/ui/button";
import { ModalContent, ModalLayer } from "@/ui/modal-layer";
import { openExternalUrl } from "../open-external-url";

const UPDATE_NOW_QUERY = "utm_source=desktop&utm_medium=update_now";
const INSTALL_HINT_DURATION_MS = 12_000;

/** The modal "newer version" notice; only its buttons close it. */
export function UpdateNoticeDialog() {
  const open = useUpdateNoticeStore((state) => state.open);
  const remoteVersion = useUpdateNoticeStore((state) => state.remoteVersion);
  const localVersion = useUpdateNoticeStore((state) => state.localVersion);
  const close = useUpdateNoticeStore((state) => state.close);
  const updateNowRef = useRef<HTMLButtonElement>(null);

  const updateNow = async () => {
    await openExternalUrl(`${downloadPageUrl}?${UPDATE_NOW_QUERY}`);
    toast("Descarga e instalación", {
      description:
        "Se abrió la página de descargas. Descarga el instalador, cierra Quarn Hub e instala la nueva versión.",
      duration: INSTALL_HINT_DURATION_MS,
    });
    close();
  };

  // No dismissal: neither Escape nor a press on the overlay closes the notice.
  return (
    <ModalLayer open={open}>
      <ModalContent
        role="alertdialog"
        initialFocus={updateNowRef}
        aria-labelledby="update-modal-title"
        aria-describedby="update-modal-desc"
        className="fixed inset-0 z-[200] flex items-center justify-center bg-black/70 p-4 backdrop-blur-sm"
      >
        <div className="w-full max-w-md rounded-xl border border-white/12 bg-zinc-950/95 p-6 shadow-2xl">
          <h2 id="update-modal-title" className="text-lg font-semibold text-foreground">
            Nueva versión disponible
          </h2>
          <p id="update-modal-desc" className="mt-2 text-sm text-muted-foreground">
            Hay una actualización en el servidor ({remoteVersion}). Tu instalación es{" "}
            <span className="font-mono">{localVersion}</span>. Puedes descargar el instalador más reciente o abrir la web
            de descargas.
          </p>
          <div className="mt-6 flex flex-col-reverse gap-2 sm:flex-row sm:flex-wrap sm:justify-end">
            <Button variant="outline" onClick={close}>
              Más tarde
            </Button>
            <Button variant="secondary" onClick={() => void openExternalUrl(downloadPageUrl)}>
              Ir a la web
            </Button>
            <Button ref={updateNowRef} onClick={() => void updateNow()}>
              Actualizar ahora
            </Button>
          </div>
        </div>
      </ModalContent>
    </ModalLayer>
  );
}
