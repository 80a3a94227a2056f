import { screen, within } from "@testing-library/react";

/** The notification area's current texts. */
export function notificationTexts(): string[] {
  const region = screen.queryByRole("region", { name: /notifications/i });
  if (!region) return [];
  return within(region)
    .queryAllByRole("listitem")
    .map((item) => item.textContent ?? "");
}

/** The red line above the fields, or null when none is shown. */
export function inlineError(form: HTMLElement): string | null {
  return within(form).queryByRole("alert")?.textContent ?? null;
}

