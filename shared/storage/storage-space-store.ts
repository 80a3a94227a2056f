import { create } from "zustand";
import type { DiskSpacePhase } from "./held-writes";

interface StorageSpaceState {
  /** Where local storage's gate stands; the frame tells the user about it. */
  phase: DiskSpacePhase;
  setPhase(phase: DiskSpacePhase): void;
}

/** Memory only: a full disk is measured afresh at every start. */
export const useStorageSpaceStore = create<StorageSpaceState>()((set) => ({
  phase: "writing",
  setPhase: (phase) => set({ phase }),
}));
