import { Link } from "react-router";
import { toast } from "sonner";
import { useAuthSessionStore } from "@/shared/session/auth-session-store";
import { normalizeUser } from "@/shared/session/normalize-user";
import { AuthCard } from "@/ui/account/auth-card";
import { CheckboxField, SelectField, TextField } from "@/ui/account/form-field";
import { SubmitButton } from "@/ui/account/submit-button";
import { Button } from "@/ui/button";
import { postAuthRequest } from "../auth-api";
import { rememberChecked, useAuthForm } from "../use-auth-form";
import { useSessionHandOver } from "../use-session-hand-over";
import { registerRequest, todayInUtc } from "./register-request";

/** The registration page. */
export default function RegisterPage() {
  const handOver = useSessionHandOver();
  const { submitting, error, onSubmit } = useAuthForm({
    submit: (form) => postAuthRequest("/auth/register", registerRequest(form), "No se pudo registrar"),
    unreachableText: "No se pudo conectar con la API. ¿Está levantado el servidor?",
    onSignedIn: ({ token, user }, form) => {
      toast.success("Cuenta creada");
      const sessionUser = normalizeUser(user);
      const remember = rememberChecked(form);
      handOver("/verify-email", () => useAuthSessionStore.getState().setSession(token, sessionUser, remember));
    },
  });

  return (
    <AuthCard
      title="Registro"
      description="Campos obligatorios según especificación: usuario, email, nombre, apellidos y fecha de nacimiento."
      error={error}
      onSubmit={onSubmit}
      footer={
        <>
          <SubmitButton submitting={submitting} label="Registrarse" submittingLabel="Creando…" />
          <Button asChild variant="ghost">
            <Link to="/login">¿Ya tienes cuenta?</Link>
          </Button>
        </>
      }
    >
      <TextField name="username" label="Usuario" autoComplete="username" required />
      <TextField name="email" label="Email" type="email" autoComplete="email" required />
      <div className="grid gap-4 sm:grid-cols-2">
        <TextField name="firstName" label="Nombre" required />
        <TextField name="lastName" label="Apellidos" required />
      </div>
      <TextField name="birthDate" label="Fecha de nacimiento" type="date" max={todayInUtc()} required />
      <TextField
        name="password"
        label="Contraseña (mín. 8)"
        type="password"
        autoComplete="new-password"
        minLength={8}
        required
      />
      <TextField name="company" label="Compañía (opcional)" />
      <SelectField name="useType" label="Tipo de uso" defaultValue="personal">
        <option value="personal">Personal</option>
        <option value="enterprise">Empresarial</option>
      </SelectField>
      <CheckboxField name="remember" label="Mantener sesión iniciada" defaultChecked />
    </AuthCard>
  );
}
