import { useState } from "react";
import { Link, useNavigate, useSearchParams } from "react-router";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardFooter, CardHeader, CardTitle } from "@/ui/card";
import type { InvitePreview } from "./invite-preview";
import { loginPathBackTo, requestJoin } from "./request-join";
import { useInvitePreview } from "./use-invite-preview";

interface JoinState {
  sending: boolean;
  sent: boolean;
  error: string | null;
}

const IDLE: JoinState = { sending: false, sent: false, error: null };

function PreviewDescription({ preview }: { preview: InvitePreview | null }) {
  if (!preview) return <CardDescription>Revisa el enlace que compartió el dueño.</CardDescription>;
  return (
    <CardDescription>
      Organización: {preview.organizationName}
      <br />
      Dueño: {preview.owner.displayName} <span className="font-mono">@{preview.owner.username}</span>
    </CardDescription>
  );
}

function joinButtonLabel(signedIn: boolean, join: JoinState): string {
  if (!signedIn) return "Inicia sesión para solicitar";
  if (join.sending) return "Enviando…";
  if (join.sent) return "Solicitud enviada";
  return "Solicitar unión";
}

/** The invitation page: whose organisation the link opens, and the request to join it. */
export default function InviteClient() {
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  const linkToken = searchParams.get("token");
  const sessionToken = useAuthSessionStore((state) => state.token);
  const { loading, preview, error: previewError } = useInvitePreview(linkToken);
  // The join state belongs to one link: a new token starts afresh.
  const [join, setJoin] = useState<JoinState & { linkToken: string | null }>({ ...IDLE, linkToken });
  const joinState = join.linkToken === linkToken ? join : IDLE;
  const error = previewError ?? joinState.error;

  async function onJoin() {
    if (!linkToken || joinState.sending) return;
    if (!sessionToken) {
      void navigate(loginPathBackTo(linkToken));
      return;
    }
    setJoin({ sending: true, sent: false, error: null, linkToken });
    // An unreachable service leaves the request sending: whether it arrived is unknown.
    const result = await requestJoin(linkToken, sessionToken);
    setJoin({ sending: false, sent: result.kind === "sent", error: result.kind === "error" ? result.error : null, linkToken });
  }

  const title = loading ? "Cargando…" : (preview?.organizationName ?? "Invitación");
  const showAction = !loading && preview !== null && error === null;

  return (
    <main className="flex min-h-screen items-center justify-center bg-background px-4 py-10">
      <Card className="w-full max-w-lg">
        <CardHeader>
          <p className="font-mono text-xs tracking-[0.25em] text-muted-foreground uppercase">Invitación</p>
          <CardTitle>{title}</CardTitle>
          <PreviewDescription preview={preview} />
        </CardHeader>
        <CardContent className="flex flex-col gap-3 text-sm">
          {error !== null && (
            <p role="alert" className="rounded-md border border-red-500/40 bg-red-500/10 px-3 py-2 text-red-400">
              {error}
            </p>
          )}
          {joinState.sent && (
            <p className="text-green-400">Solicitud enviada. El dueño la verá al entrar en Organizaciones.</p>
          )}
        </CardContent>
        <CardFooter className="justify-between gap-2">
          <Button variant="ghost" asChild>
            <Link to="/">Inicio</Link>
          </Button>
          {showAction && (
            <Button onClick={() => void onJoin().catch(() => undefined)} disabled={joinState.sending || joinState.sent}>
              {joinButtonLabel(Boolean(sessionToken), joinState)}
            </Button>
          )}
        </CardFooter>
      </Card>
    </main>
  );
}
