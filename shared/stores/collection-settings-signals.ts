import { create } from "zustand";

export interface CollectionSettingsSignalsState {
  collectionSettingsSignal: number;
  deleteCollectionSignal: number;
}

export interface CollectionSettingsSignalsActions {
  bumpOpenCollectionSettings(): void;
  bumpRequestDeleteCollection(): void;
}

export type CollectionSettingsSignals = CollectionSettingsSignalsState & CollectionSettingsSignalsActions;

/**
 * Counters by which the sidebar asks the workspace page to open the selected
 * collection's settings or its deletion; the page reacts to each new non-zero value.
 */
export const useCollectionSettingsSignals = create<CollectionSettingsSignals>()((set) => ({
  collectionSettingsSignal: 0,
  deleteCollectionSignal: 0,
  bumpOpenCollectionSettings: () => set((state) => ({ collectionSettingsSignal: state.collectionSettingsSignal + 1 })),
  bumpRequestDeleteCollection: () => set((state) => ({ deleteCollectionSignal: state.deleteCollectionSignal + 1 })),
}));
