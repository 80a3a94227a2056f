import type { ReactNode } from "react";
import { ContextMenuBlocker } from "./context-menu/context-menu-blocker";
import { useFrameServices } from "./use-frame-services";

/** The frame around every route; stays mounted across client-side navigation. */
export function AppProviders({ children }: { children: ReactNode }) {
  const FrameServices = useFrameServices();
  return (
    <>
      {/* From the first frame on: the web view's own menu must never show. */}
      <ContextMenuBlocker />
      {children}
      {/* The loaded module's export: one and the same component on every render. */}
      {/* eslint-disable-next-line react-hooks/static-components */}
      {FrameServices ? <FrameServices /> : null}
    </>
  );
}
