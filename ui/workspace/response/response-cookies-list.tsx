import { responseCookies } from "@/shared/http/response-text";

export function ResponseCookiesList({ headers }: { headers: Record<string, string> }) {
  const cookies = responseCookies(headers);
  if (cookies.length === 0) {
    return (
      <p className="text-sm text-muted-foreground">
        No hay cookies visibles. En el navegador, &quot;Set-Cookie&quot; suele estar oculto por seguridad; en la
        aplicación de escritorio puede aparecer según el entorno de ejecución.
      </p>
    );
  }
  return (
    <ul className="flex flex-col gap-1">
      {cookies.map((cookie, index) => (
        <li key={`${index}:${cookie}`} className="rounded-md bg-black/30 px-2 py-1 font-mono text-xs break-all">
          {cookie}
        </li>
      ))}
    </ul>
  );
}
