import { Link } from "react-router";
import { buttonVariants } from "@/ui/button-variants";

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
        {/* The variants' classes as they are: merging them would build the class merger's tables, the
            dearest step of the first render, for classes that never conflict. */}
        <Link to="/login" className={buttonVariants()}>
          Iniciar Sesión
        </Link>
        <Link to="/register" className={buttonVariants({ variant: "outline" })}>
          Crear Cuenta
        </Link>
      </div>
    </main>
  );
}
