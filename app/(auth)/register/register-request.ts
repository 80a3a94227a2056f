import type { RegisterRequest } from "../auth-api";
import { fieldText } from "../use-auth-form";

/** The form's values as typed, nothing trimmed; an empty company is left out, not sent as "". */
export function registerRequest(form: HTMLFormElement): RegisterRequest {
  const company = fieldText(form, "company");
  return {
    username: fieldText(form, "username"),
    email: fieldText(form, "email"),
    firstName: fieldText(form, "firstName"),
    lastName: fieldText(form, "lastName"),
    birthDate: fieldText(form, "birthDate"),
    password: fieldText(form, "password"),
    ...(company === "" ? {} : { company }),
    useType: fieldText(form, "useType") || "personal",
  };
}

/** Today in UTC as the date input writes it: the latest birth date the form accepts. */
export function todayInUtc(now = new Date()): string {
  return now.toISOString().slice(0, 10);
}
