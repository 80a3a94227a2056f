import { useState, type FormEvent } from "react";
import { toast } from "sonner";
import type { AuthCallOutcome, AuthResult } from "./auth-api";

export const INVALID_FORM_TEXT = "Revisa los campos del formulario.";

export interface AuthFormConfig {
  /** Sends the form's request; the page supplies the path, the body and its refusal text. */
  submit(form: HTMLFormElement): Promise<AuthCallOutcome>;
  /** Shown inline and as a notification when the service cannot be reached. */
  unreachableText: string;
  /** Stores the session and leaves the page. */
  onSignedIn(result: AuthResult, form: HTMLFormElement): void;
}

export interface AuthFormState {
  submitting: boolean;
  /** The inline error above the fields; it stays until the next valid submission. */
  error: string | null;
  onSubmit(event: FormEvent<HTMLFormElement>): void;
}

/** The submission road that sign-in and registration share. */
export function useAuthForm({ submit, unreachableText, onSignedIn }: AuthFormConfig): AuthFormState {
  const [submitting, setSubmitting] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const fail = (text: string) => {
    setError(text);
    toast.error(text);
  };

  const run = async (form: HTMLFormElement) => {
    setError(null);
    setSubmitting(true);
    try {
      const outcome = await submit(form);
      switch (outcome.kind) {
        case "refused":
          fail(outcome.error);
          break;
        case "unreachable":
          fail(unreachableText);
          break;
        case "incomplete":
          break;
        case "signed-in":
          onSignedIn(outcome.result, form);
          break;
      }
    } catch {
      fail(unreachableText);
    } finally {
      setSubmitting(false);
    }
  };

  const onSubmit = (event: FormEvent<HTMLFormElement>) => {
    event.preventDefault();
    const form = event.currentTarget;
    if (!form.checkValidity()) {
      form.reportValidity();
      toast.error(INVALID_FORM_TEXT);
      return;
    }
    void run(form);
  };

  return { submitting, error, onSubmit };
}

/** A named field's text as the user typed it; empty when the form has no such field. */
export function fieldText(form: HTMLFormElement, name: string): string {
  const value = new FormData(form).get(name);
  return typeof value === "string" ? value : "";
}

/** Whether the "remember" checkbox is ticked. */
export function rememberChecked(form: HTMLFormElement): boolean {
  return new FormData(form).get("remember") !== null;
}
