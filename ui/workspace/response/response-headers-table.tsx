export function ResponseHeadersTable({ headers }: { headers: Record<string, string> }) {
  const entries = Object.entries(headers);
  if (entries.length === 0) return <p className="text-sm text-muted-foreground">Sin cabeceras</p>;
  return (
    <table className="w-full table-fixed border-collapse text-xs">
      <thead>
        <tr className="text-left uppercase tracking-wide text-muted-foreground">
          <th className="w-1/3 border-b border-border px-2 py-1.5 font-medium">Header</th>
          <th className="border-b border-border px-2 py-1.5 font-medium">Valor</th>
        </tr>
      </thead>
      <tbody>
        {entries.map(([name, value]) => (
          <tr key={name} className="align-top">
            <td className="border-b border-border/50 px-2 py-1 font-mono break-all">{name}</td>
            <td className="border-b border-border/50 px-2 py-1 font-mono break-all whitespace-pre-wrap">{value}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
