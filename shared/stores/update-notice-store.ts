import { create } from "zustand";

export interface UpdateNotice {
  open: boolean;
  /** The version the back end reported, trimmed. */
  remoteVersion: string;
  /** The pages' own version. */
  localVersion: string;
}

interface UpdateNoticeActions {
  show(remoteVersion: string, localVersion: string): void;
  /** Hides the notice and keeps both versions. */
  close(): void;
}

export type UpdateNoticeStore = UpdateNotice & UpdateNoticeActions;

/** The "newer version" notice; lives in memory only, so it comes back at every start. */
export const useUpdateNoticeStore = create<UpdateNoticeStore>()((set) => ({
  open: false,
  remoteVersion: "",
  localVersion: "",
  show: (remoteVersion, localVersion) => set({ open: true, remoteVersion, localVersion }),
  close: () => set({ open: false }),
}));
