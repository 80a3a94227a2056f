import { useState } from "react";
import { ChevronDown, ChevronRight } from "lucide-react";
import { drawnPart, isContainerSummary, type JsonContainerSummary, type JsonLeaf } from "@/shared/http/body/json-entries";
import type { ResponseBody } from "@/shared/http/body/response-body";
import { Button } from "@/ui/button";
import { cn } from "@/ui/cn";
import { Failed, Preparing } from "./body-status";
import { useBodyAnswer } from "./use-body-answer";
import { WrappedText } from "./wrapped-text";

/** Entries drawn per page of an open object or array: a list of 100,000 items opens at once. */
export const JSON_ENTRIES_PER_PAGE = 100;

const leafColours: Record<JsonLeaf["kind"], string> = {
  string: "text-emerald-300",
  number: "text-sky-300",
  boolean: "text-amber-300",
  null: "text-zinc-400",
};

const numberFormat = new Intl.NumberFormat("es");

/**
 * A leaf as the answer holds it; a long one only its beginning, with a button that shows it whole in
 * a box of its own, drawn a screen at a time.
 */
function LeafValue({ body, path, entryKey, value }: { body: ResponseBody; path: string[]; entryKey: string; value: JsonLeaf }) {
  const [whole, setWhole] = useState(false);
  const colour = leafColours[value.kind];
  if (value.text.length === value.length) return <span className={colour}>{value.text}</span>;
  return (
    <>
      {!whole && <span className={cn(colour, "break-all")}>{value.text}…</span>}
      <Button type="button" variant="ghost" size="sm" className="ml-1 h-6 px-2 text-xs" aria-expanded={whole} onClick={() => setWhole(!whole)}>
        {whole ? "Ocultar valor completo" : `Ver valor completo (${numberFormat.format(value.length)} caracteres)`}
      </Button>
      {whole && <WrappedText body={body} source={{ leaf: { path, key: entryKey } }} label="Valor completo" />}
    </>
  );
}

function Label({ name }: { name: string | null }) {
  if (name === null) return null;
  // A name as long as a value would hold the page as long: only its beginning is drawn.
  const shown = drawnPart(name);
  const cut = shown.length < name.length ? "…" : "";
  // A hard space: the toggle's flex layout would drop a trailing ordinary one.
  return <span className="break-all text-violet-300">{shown}{cut}:{"\u00a0"}</span>;
}

interface NodeProps {
  body: ResponseBody;
  /** Keys from the root to this container. */
  path: string[];
  summary: JsonContainerSummary;
  name: string | null;
}

/** The entries on the shown pages of an open container: only those are ever listed or fetched. */
function ContainerEntries({ body, path, summary, pages, onMore }: NodeProps & { pages: number; onMore(): void }) {
  const { answer, failure } = useBodyAnswer(body, { kind: "json-entries", path, count: pages * JSON_ENTRIES_PER_PAGE });
  if (failure) return <Failed text={failure} />;
  if (!answer) return <Preparing />;
  const { entries, size } = answer;
  return (
    <>
      <ul className="ml-4 border-l border-white/5 pl-2">
        {entries.map(({ key, value }) => {
          const name = summary.kind === "array" ? null : key;
          return isContainerSummary(value) ? (
            <ContainerNode key={key} body={body} path={[...path, key]} summary={value} name={name} open={false} />
          ) : (
            <li key={key}>
              <Label name={name} />
              <LeafValue body={body} path={path} entryKey={key} value={value} />
            </li>
          );
        })}
      </ul>
      {entries.length < size && (
        <Button type="button" variant="ghost" size="sm" className="ml-4 h-6 px-2 text-xs" onClick={onMore}>
          Mostrar {Math.min(JSON_ENTRIES_PER_PAGE, size - entries.length)} más de {size - entries.length}
        </Button>
      )}
    </>
  );
}

function ContainerNode({ open: initiallyOpen, ...node }: NodeProps & { open: boolean }) {
  const [open, setOpen] = useState(initiallyOpen);
  const [pages, setPages] = useState(1);
  const [opening, closing] = node.summary.kind === "array" ? ["[", "]"] : ["{", "}"];
  const { size } = node.summary;

  return (
    <li>
      <button
        type="button"
        aria-expanded={open}
        onClick={() => setOpen(!open)}
        className="inline-flex items-center gap-0.5 rounded-sm text-left hover:bg-white/5"
      >
        {open ? <ChevronDown className="size-3" aria-hidden /> : <ChevronRight className="size-3" aria-hidden />}
        <Label name={node.name} />
        <span className="text-zinc-300">{opening}</span>
        {!open && <span className="text-zinc-500">{`\u00a0${size} ${size === 1 ? "elemento" : "elementos"} ${closing}`}</span>}
      </button>
      {open && (
        <>
          <ContainerEntries {...node} pages={pages} onMore={() => setPages(pages + 1)} />
          <div className="text-zinc-300">{closing}</div>
        </>
      )}
    </li>
  );
}

/** A collapsible tree of a JSON object or array: the top level open, every nested level closed. */
export function JsonTree({ body, root }: { body: ResponseBody; root: JsonContainerSummary }) {
  return (
    <ul aria-label="Árbol JSON" className="overflow-auto rounded-md bg-black/30 p-3 font-mono text-xs leading-5">
      <ContainerNode body={body} path={[]} summary={root} name={null} open />
    </ul>
  );
}
