import { utf8Bytes } from "@/shared/http/byte-size";
import { parseJsonText } from "@/shared/http/response-format";
import { cachedPerText } from "./last-answer-cache";

export const bodyBytes = cachedPerText(utf8Bytes);

/** The parsed body when it is a JSON object or array, else undefined. */
export const jsonContainer = cachedPerText((text): object | undefined => {
  const parsed = parseJsonText(text.trim());
  return parsed && typeof parsed.value === "object" && parsed.value !== null ? parsed.value : undefined;
});
