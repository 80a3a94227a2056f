import { useState } from "react";
import { Link } from "react-router";
import { isDesktopShell } from "@/shared/http/desktop-shell";
import { defaultRequestUrl, httpMethods } from "@/shared/request/editor-state";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/ui/card";
import { cn } from "@/ui/cn";
import { focusRing } from "@/ui/focus-ring";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { resolvedUrlPreview, sendPlayground } from "./playground-send";

const INITIAL_VARIABLES = '{\n  "echo": "quarn"\n}';

const fieldBox = cn(
  "rounded-md border border-border bg-input-bg px-3 py-1 text-sm text-foreground shadow-sm",
  focusRing,
  "disabled:cursor-not-allowed disabled:opacity-50",
);

/** A one-shot HTTP tool: a method, a URL with placeholders, variables as JSON, and the raw answer. */
export default function PlaygroundPage() {
  const [method, setMethod] = useState("GET");
  const [url, setUrl] = useState(defaultRequestUrl);
  const [variablesText, setVariablesText] = useState(INITIAL_VARIABLES);
  const [output, setOutput] = useState("");
  const [sending, setSending] = useState(false);

  async function send() {
    setSending(true);
    setOutput("");
    setOutput(await sendPlayground(method, url, variablesText));
    setSending(false);
  }

  const runtimeLabel = isDesktopShell() ? "Escritorio (HTTP nativo)" : "Navegador";

  return (
    <main className="mx-auto flex w-full max-w-3xl flex-col gap-4 px-4 py-8">
      <div className="flex items-center justify-between">
        <Button variant="ghost" asChild>
          <Link to="/">← Inicio</Link>
        </Button>
        <span className="font-mono text-xs text-muted-foreground">Runtime: {runtimeLabel}</span>
      </div>
      <Card>
        <CardHeader>
          <CardTitle>Playground HTTP</CardTitle>
          <CardDescription>
            Usa <code>quarnFetch</code>: en el escritorio delega en el plugin HTTP nativo de la aplicación y evita CORS.
            Variables <span className="font-mono">{"{{clave}}"}</span> se resuelven desde el JSON (simula variables de
            colección).
          </CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <div className="flex flex-col gap-3 sm:flex-row">
            <div className="flex flex-col gap-2">
              <Label htmlFor="playground-method">Método</Label>
              <select
                id="playground-method"
                className={cn(fieldBox, "h-9")}
                value={method}
                onChange={(event) => setMethod(event.target.value)}
              >
                {httpMethods.map((name) => (
                  <option key={name} value={name}>
                    {name}
                  </option>
                ))}
              </select>
            </div>
            <div className="flex flex-1 flex-col gap-2">
              <Label htmlFor="playground-url">URL (puede incluir {"{{vars}}"})</Label>
              <Input
                id="playground-url"
                className="font-mono"
                value={url}
                onChange={(event) => setUrl(event.target.value)}
              />
            </div>
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="playground-variables">Variables (JSON objeto clave → valor string)</Label>
            <textarea
              id="playground-variables"
              className={cn(fieldBox, "min-h-[140px] resize-y py-2 font-mono")}
              value={variablesText}
              onChange={(event) => setVariablesText(event.target.value)}
            />
          </div>
          <div className="flex flex-wrap items-center gap-3">
            <Button onClick={() => void send()} disabled={sending}>
              {sending ? "Enviando…" : "Enviar"}
            </Button>
            <span className="min-w-0 flex-1 text-xs break-all text-muted-foreground">
              Resuelto: {resolvedUrlPreview(url, variablesText)}
            </span>
          </div>
          <pre
            role="status"
            className="max-h-[420px] overflow-auto rounded-md border border-border bg-muted/30 p-3 font-mono text-xs whitespace-pre-wrap"
          >
            {output === "" ? "—" : output}
          </pre>
        </CardContent>
      </Card>
    </main>
  );
}
