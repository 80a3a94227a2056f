import type { ReactNode } from "react";
import { ContextMenuBlocker } from "./context-menu/context-menu-blocker";
import { ContextMenuHost } from "./context-menu/context-menu-host";
import { DeepLinkRouter } from "./deep-link/deep-link-router";
import { SaveAllShortcut } from "./save-all/save-all-shortcut";
import { ToastArea } from "./toast-area";
import { UpdateChecker } from "./update/update-checker";
import { UpdateNoticeDialog } from "./update/update-notice-dialog";

/** The frame around every route; stays mounted across client-side navigation. */
export function AppProviders({ children }: { children: ReactNode }) {
  return (
    <>
      <ContextMenuBlocker />
      <ContextMenuHost />
      <UpdateChecker />
      <UpdateNoticeDialog />
      <DeepLinkRouter />
      <SaveAllShortcut />
      {children}
      <ToastArea />
    </>
  );
}
