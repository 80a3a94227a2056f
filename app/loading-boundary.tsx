import { Suspense, type ReactNode } from "react";

/** Shows a quiet waiting line while the page inside is not ready to draw. */
export function LoadingBoundary({ label, children }: { label: string; children: ReactNode }) {
  return <Suspense fallback={<p className="p-10 text-center text-sm text-muted-foreground">{label}</p>}>{children}</Suspense>;
}
