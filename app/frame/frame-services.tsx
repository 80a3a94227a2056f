import { ContextMenuHost } from "./context-menu/context-menu-host";
import { DeepLinkRouter } from "./deep-link/deep-link-router";
import { RecoveredPageNotice } from "./recovery/recovered-page-notice";
import { SaveAllShortcut } from "./save-all/save-all-shortcut";
import { DiskFullNotice } from "./storage/disk-full-notice";
import { ToastArea } from "./toast-area";
import { UpdateChecker } from "./update/update-checker";
import { UpdateNoticeDialog } from "./update/update-notice-dialog";

/** What the frame does beside the page: none of it draws anything while the page first appears. */
export function FrameServices() {
  return (
    <>
      <ContextMenuHost />
      <UpdateChecker />
      <UpdateNoticeDialog />
      <DeepLinkRouter />
      <SaveAllShortcut />
      <ToastArea />
      <RecoveredPageNotice />
      <DiskFullNotice />
    </>
  );
}
