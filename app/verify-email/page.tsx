import { Loader2, LogOut, Mail, RefreshCw } from "lucide-react";
import { Link, useNavigate, useSearchParams } from "react-router";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { logout } from "@/shared/session/logout";
import { Button } from "@/ui/button";
import { Card, CardContent, CardDescription, CardFooter, CardHeader, CardTitle } from "@/ui/card";
import { useEmailConfirmation } from "./use-email-confirmation";
import { useRecheckVerification } from "./use-recheck-verification";
import { useResendVerification } from "./use-resend-verification";

const DOT_PATTERN = [
  "radial-gradient(circle at 20% 30%, rgb(255 255 255 / 0.35) 1px, transparent 1px)",
  "radial-gradient(circle at 60% 70%, rgb(255 255 255 / 0.35) 1px, transparent 1px)",
  "radial-gradient(circle at 80% 20%, rgb(255 255 255 / 0.35) 1px, transparent 1px)",
].join(", ");

function ConfirmingOverlay() {
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-black/60 backdrop-blur-sm" aria-hidden="true">
      <Loader2 className="size-8 animate-spin text-primary" />
    </div>
  );
}

/** The e-mail confirmation page: confirms a link's token, resends the e-mail, rechecks the address. */
export default function VerifyEmailPage() {
  const navigate = useNavigate();
  const [searchParams] = useSearchParams();
  const email = useAuthSessionStore((state) => state.user?.email);
  const confirming = useEmailConfirmation(searchParams.get("token"), navigate);
  const { sending, cooldownSeconds, resend } = useResendVerification(navigate);
  const { checking, recheck } = useRecheckVerification(navigate);

  const resendLabel = cooldownSeconds > 0 ? `Reenviar (${cooldownSeconds}s)` : "Reenviar correo de verificación";

  return (
    <main
      className="relative flex min-h-screen items-center justify-center bg-background px-4 py-10"
      aria-busy={confirming}
    >
      <div className="pointer-events-none absolute inset-0" style={{ backgroundImage: DOT_PATTERN }} />
      <Card className="relative w-full max-w-lg">
        <CardHeader>
          <p className="font-mono text-xs tracking-[0.25em] text-muted-foreground uppercase">Velkin Studio · Seguridad</p>
          <CardTitle>Verificación de identidad</CardTitle>
          <CardDescription>¡Casi listo para el lanzamiento! Hemos enviado un enlace de confirmación a tu correo.</CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-4">
          <div className="flex items-start gap-3 rounded-lg border border-border bg-muted/30 p-4 text-sm">
            <Mail className="mt-0.5 size-4 shrink-0 text-primary" aria-hidden="true" />
            <p>
              Revisa la bandeja de <span className="font-mono">{email ? email : "tu correo"}</span> (y spam). El enlace
              caduca en 48 horas.
            </p>
          </div>
          <div className="flex flex-col gap-2 sm:flex-row">
            <Button
              className="flex-1"
              onClick={() => void resend()}
              disabled={sending || cooldownSeconds > 0 || confirming}
            >
              {sending ? <Loader2 className="animate-spin" aria-hidden="true" /> : <RefreshCw aria-hidden="true" />}
              {resendLabel}
            </Button>
            <Button variant="secondary" className="flex-1" onClick={() => void recheck()} disabled={checking || confirming}>
              {checking && <Loader2 className="animate-spin" aria-hidden="true" />}
              Ya verifiqué mi correo
            </Button>
          </div>
        </CardContent>
        <CardFooter className="justify-between gap-2 border-t border-border pt-6">
          <Button variant="outline" onClick={() => logout(navigate)}>
            <LogOut aria-hidden="true" />
            Cerrar sesión
          </Button>
          <Button variant="ghost" asChild>
            <Link to="/">Volver al inicio</Link>
          </Button>
        </CardFooter>
      </Card>
      {confirming && <ConfirmingOverlay />}
    </main>
  );
}
