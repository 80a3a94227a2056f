import type { CollectionDetail } from "@/shared/collections/collection-types";
import { useWorkspaceNavStore } from "@/shared/stores/workspace-nav-store";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";

export interface EnvironmentSelectProps {
  collection: CollectionDetail;
  id?: string;
  className?: string;
  "aria-label"?: string;
}

/** The collection's active environment; the empty first option means only the base variables. */
export function EnvironmentSelect({ collection, id, className, "aria-label": ariaLabel }: EnvironmentSelectProps) {
  const activeId = useWorkspaceNavStore((state) => state.activeEnvironmentByCollectionId[collection.id] ?? null);
  const setActiveEnvironment = useWorkspaceNavStore((state) => state.setActiveEnvironment);
  const shown = collection.environments.some((environment) => environment.id === activeId) ? activeId : "";

  return (
    <select
      id={id}
      aria-label={ariaLabel}
      value={shown ?? ""}
      onChange={(event) => setActiveEnvironment(collection.id, event.target.value === "" ? null : event.target.value)}
      className={cn("h-8 rounded-md border border-border bg-input-bg px-2 text-sm text-foreground", focusRing, className)}
    >
      <option value="">Solo variables base</option>
      {collection.environments.map((environment) => (
        <option key={environment.id} value={environment.id}>
          {environment.name}
        </option>
      ))}
    </select>
  );
}
