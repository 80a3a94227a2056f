import { httpMethods } from "@/shared/request/editor-state";
import { Label } from "@/ui/label";
import { FieldSelect } from "./field-select";

const methodOptions = httpMethods.map((method) => ({ value: method as string, label: method }));

export function MethodSelect({ method, onMethodChange }: { method: string; onMethodChange(method: string): void }) {
  return (
    <div className="flex flex-col gap-1.5">
      <Label htmlFor="rb-method">Method</Label>
      <FieldSelect id="rb-method" className="font-mono" value={method} options={methodOptions} onValueChange={onMethodChange} />
    </div>
  );
}
