/** The lines a body view shows instead of its content: nothing to show, not ready yet, or failed. */
export function Empty() {
  return <p className="text-sm text-muted-foreground">(vacío)</p>;
}

export function Preparing() {
  return <p className="text-sm text-muted-foreground">Preparando vista…</p>;
}

export function Failed({ text }: { text: string }) {
  return <p className="text-sm text-red-300">{text}</p>;
}
