import { parseJsonText } from "@/shared/http/response-format";
import { cachedPerText } from "@/shared/http/text-cache";

/** The parsed body when it is a JSON object or array, else undefined. */
export const jsonContainer = cachedPerText((text): object | undefined => {
  const parsed = parseJsonText(text.trim());
  return parsed && typeof parsed.value === "object" && parsed.value !== null ? parsed.value : undefined;
});
