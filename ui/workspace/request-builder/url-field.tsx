import type { VariableMap } from "@/shared/collections/variables";
import { resolveTemplate } from "@/shared/collections/variables";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";

export interface UrlFieldProps {
  url: string;
  variables: VariableMap;
  onUrlChange(url: string): void;
}

/** The URL as typed, with the resolved form under it when the placeholders change it. */
export function UrlField({ url, variables, onUrlChange }: UrlFieldProps) {
  const resolved = resolveTemplate(url, variables);
  return (
    <div className="flex min-w-0 flex-1 flex-col gap-1.5">
      <Label htmlFor="rb-url">URL</Label>
      <Input
        id="rb-url"
        className="font-mono"
        placeholder="https://api.example.com/v1/recurso"
        value={url}
        onChange={(event) => onUrlChange(event.target.value)}
      />
      {resolved !== url && (
        <p className="text-xs text-muted-foreground">
          Resuelta: <span className="font-mono break-all text-foreground/80">{resolved}</span>
        </p>
      )}
    </div>
  );
}
