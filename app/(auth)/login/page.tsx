import { Link, useSearchParams } from "react-router";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { normalizeUser } from "@/shared/session/normalize-user";
import { AuthCard } from "@/ui/account/auth-card";
import { CheckboxField, TextField } from "@/ui/account/form-field";
import { SubmitButton } from "@/ui/account/submit-button";
import { Button } from "@/ui/button";
import { postAuthRequest, type LoginRequest } from "../auth-api";
import { fieldText, rememberChecked, useAuthForm } from "../use-auth-form";
import { useSessionHandOver } from "../use-session-hand-over";
import { loginTarget } from "./login-target";
import { useEmailVerifiedVerdict } from "./use-email-verified-verdict";

function loginRequest(form: HTMLFormElement): LoginRequest {
  return { email: fieldText(form, "email"), password: fieldText(form, "password") };
}

/** The sign-in page. */
export default function LoginForm() {
  const [searchParams] = useSearchParams();
  const handOver = useSessionHandOver();
  useEmailVerifiedVerdict();

  const { submitting, error, onSubmit } = useAuthForm({
    submit: (form) => postAuthRequest("/auth/login", loginRequest(form), "No se pudo iniciar sesión"),
    unreachableText: "No se pudo conectar con la API.",
    onSignedIn: ({ token, user }, form) => {
      const sessionUser = normalizeUser(user);
      toast.success("Sesión iniciada");
      const target = loginTarget(searchParams.get("next"), sessionUser);
      const remember = rememberChecked(form);
      handOver(target, () => useAuthSessionStore.getState().setSession(token, sessionUser, remember));
    },
  });

  return (
    <AuthCard
      title="Iniciar sesión"
      description="Autenticación contra la API Express (MongoDB + JWT)."
      error={error}
      onSubmit={onSubmit}
      className="bg-card/70 backdrop-blur-md"
      footer={
        <>
          <SubmitButton submitting={submitting} label="Entrar" submittingLabel="Entrando…" />
          <Button asChild variant="ghost">
            <Link to="/register">Crear cuenta</Link>
          </Button>
        </>
      }
    >
      <TextField name="email" label="Email" type="email" autoComplete="email" required />
      <TextField name="password" label="Contraseña" type="password" autoComplete="current-password" required />
      <CheckboxField name="remember" label="Mantener sesión iniciada" defaultChecked />
    </AuthCard>
  );
}
