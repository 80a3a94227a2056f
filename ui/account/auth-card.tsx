import type { FormEventHandler, ReactNode } from "react";
import { Card, CardContent, CardDescription, CardFooter, CardHeader, CardTitle } from "@/ui/card";
import { cn } from "@/ui/cn";

export interface AuthCardProps {
  title: string;
  description: string;
  /** Shown in red above the fields when set. */
  error: string | null;
  onSubmit: FormEventHandler<HTMLFormElement>;
  /** The submit button and the link to the other page. */
  footer: ReactNode;
  className?: string;
  children: ReactNode;
}

/** One form card in the middle of the screen, as sign-in and registration show it. */
export function AuthCard({ title, description, error, onSubmit, footer, className, children }: AuthCardProps) {
  return (
    <main className="flex min-h-screen items-center justify-center px-4 py-10">
      <Card className={cn("w-full max-w-md", className)}>
        {/* The web view's own validation runs on submit, where the page can also notify. */}
        <form noValidate onSubmit={onSubmit} aria-label={title}>
          <CardHeader>
            <CardTitle>{title}</CardTitle>
            <CardDescription>{description}</CardDescription>
          </CardHeader>
          <CardContent className="flex flex-col gap-4">
            {error && (
              <p role="alert" className="text-sm text-red-400">
                {error}
              </p>
            )}
            {children}
          </CardContent>
          <CardFooter className="flex flex-col gap-2 sm:flex-row sm:justify-between">{footer}</CardFooter>
        </form>
      </Card>
    </main>
  );
}
