import { Link } from "react-router";
import { Button } from "@/ui/button";

/** The landing page for visitors. */
export default function LandingView() {
  return (
    <main className="mx-auto flex min-h-screen max-w-3xl flex-col justify-center gap-6 px-6">
      <p className="font-mono text-xs tracking-[0.3em] text-muted-foreground uppercase">Deep Space · Dev-first</p>
      <h1 className="text-5xl font-semibold tracking-tight">Quarn Hub</h1>
      <p className="text-lg text-muted-foreground">
        Quarn Hub: El centro de comando para tus APIs. Diseñado para la colaboración técnica con jerarquía granular e
        integración nativa.
      </p>
      <div className="flex flex-wrap gap-3">
        <Button asChild>
          <Link to="/login">Iniciar Sesión</Link>
        </Button>
        <Button asChild variant="outline">
          <Link to="/register">Crear Cuenta</Link>
        </Button>
      </div>
    </main>
  );
}
