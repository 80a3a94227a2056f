import { useEffect, useRef } from "react";
import { base64FromDataUrl, readFileAsDataUrl } from "@/shared/files/browser-file";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";

export interface BinaryFileFieldProps {
  binaryLabel: string;
  /** Grows whenever the editor loads another request: bytes read for an earlier one are dropped. */
  loadGeneration: number;
  onNameChosen(name: string): void;
  onBytesRead(base64: string): void;
}

/** The body file of "binary" mode; the browser's chooser also inside the desktop program. */
export function BinaryFileField({ binaryLabel, loadGeneration, onNameChosen, onBytesRead }: BinaryFileFieldProps) {
  // Only the latest choice may fill the bytes: a slow read of an earlier file is dropped.
  const choice = useRef(0);
  const generation = useRef(loadGeneration);
  useEffect(() => {
    generation.current = loadGeneration;
  });

  const choose = async (file: File | undefined) => {
    if (!file) return;
    const current = ++choice.current;
    const chosenFor = generation.current;
    onNameChosen(file.name);
    try {
      const dataUrl = await readFileAsDataUrl(file);
      if (current === choice.current && chosenFor === generation.current) onBytesRead(base64FromDataUrl(dataUrl));
    } catch {
      // An unreadable file leaves the bytes as they were.
    }
  };

  return (
    <div className="flex flex-col gap-2">
      <Label htmlFor="rb-binary-file">Archivo (binary)</Label>
      <Input id="rb-binary-file" type="file" onChange={(event) => void choose(event.target.files?.[0])} />
      <p className="text-xs text-muted-foreground">
        Seleccionado: {binaryLabel !== "" ? binaryLabel : "Ningún archivo"}
      </p>
    </div>
  );
}
