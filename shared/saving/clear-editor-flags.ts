import { useEditorStatusStore } from "@/shared/stores/editor-status-store";

/** Neither dirty nor missing its URL: what a request or draft is once saved. */
export function clearEditorFlags(key: string): void {
  const status = useEditorStatusStore.getState();
  status.setDirtyForKey(key, false);
  status.setMissingUrlForKey(key, false);
}
