import { useState } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { Button } from "@/ui/button";

/** Entries drawn per page of an open object or array: a list of 100,000 items opens at once. */
export const JSON_ENTRIES_PER_PAGE = 100;

type Container = Record<string, unknown> | unknown[];

function isContainer(value: unknown): value is Container {
  return typeof value === "object" && value !== null;
}

function entriesOf(value: Container): [string, unknown][] {
  return Array.isArray(value) ? value.map((entry, index) => [String(index), entry]) : Object.entries(value);
}

function sizeOf(value: Container): number {
  return Array.isArray(value) ? value.length : Object.keys(value).length;
}

function PrimitiveValue({ value }: { value: unknown }) {
  if (typeof value === "string") return <span className="text-emerald-300">{JSON.stringify(value)}</span>;
  if (typeof value === "number") return <span className="text-sky-300">{String(value)}</span>;
  if (typeof value === "boolean") return <span className="text-amber-300">{String(value)}</span>;
  return <span className="text-zinc-400">null</span>;
}

function Label({ name }: { name: string | null }) {
  if (name === null) return null;
  // A hard space: the toggle's flex layout would drop a trailing ordinary one.
  return <span className="text-violet-300">{name}:{"\u00a0"}</span>;
}

interface NodeProps {
  name: string | null;
  value: Container;
  open: boolean;
}

function ContainerNode({ name, value, open: initiallyOpen }: NodeProps) {
  const [open, setOpen] = useState(initiallyOpen);
  const [pages, setPages] = useState(1);
  const [opening, closing] = Array.isArray(value) ? ["[", "]"] : ["{", "}"];
  const size = sizeOf(value);
  // Only the entries on shown pages are ever listed, even for an array of a million items.
  const shown = open ? entriesOf(sliceContainer(value, pages * JSON_ENTRIES_PER_PAGE)) : [];

  return (
    <li>
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="inline-flex items-center gap-0.5 rounded-sm text-left hover:bg-white/5"
      >
        {open ? <ChevronDown className="size-3" aria-hidden /> : <ChevronRight className="size-3" aria-hidden />}
        <Label name={name} />
        <span className="text-zinc-300">{opening}</span>
        {!open && <span className="text-zinc-500">{`\u00a0${size} ${size === 1 ? "elemento" : "elementos"} ${closing}`}</span>}
      </button>
      {open && (
        <>
          <ul className="ml-4 border-l border-white/5 pl-2">
            {shown.map(([key, entry]) => (
              <JsonEntry key={key} name={Array.isArray(value) ? null : key} value={entry} />
            ))}
          </ul>
          {shown.length < size && (
            <Button type="button" variant="ghost" size="sm" className="ml-4 h-6 px-2 text-xs" onClick={() => setPages(pages + 1)}>
              Mostrar {Math.min(JSON_ENTRIES_PER_PAGE, size - shown.length)} más de {size - shown.length}
            </Button>
          )}
          <div className="text-zinc-300">{closing}</div>
        </>
      )}
    </li>
  );
}

function sliceContainer(value: Container, count: number): Container {
  if (Array.isArray(value)) return value.length <= count ? value : value.slice(0, count);
  const keys = Object.keys(value);
  if (keys.length <= count) return value;
  const sliced: Record<string, unknown> = {};
  for (const key of keys.slice(0, count)) sliced[key] = value[key];
  return sliced;
}

function JsonEntry({ name, value }: { name: string | null; value: unknown }) {
  if (isContainer(value)) return <ContainerNode name={name} value={value} open={false} />;
  return (
    <li>
      <Label name={name} />
      <PrimitiveValue value={value} />
    </li>
  );
}

/** A collapsible tree of a JSON object or array: the top level open, every nested level closed. */
export function JsonTree({ value }: { value: object }) {
  return (
    <ul aria-label="Árbol JSON" className="overflow-auto rounded-md bg-black/30 p-3 font-mono text-xs leading-5">
      <ContainerNode name={null} value={value as Container} open />
    </ul>
  );
}
