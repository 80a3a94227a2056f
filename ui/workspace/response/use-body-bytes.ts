import { useEffect, useState } from "react";
import { joinBytes, utf8Bytes } from "@/shared/http/byte-size";

/** Characters encoded per task: a few milliseconds each, so the page keeps answering. */
export const SLICE_CHARS = 1 << 20;

let encoded: { text: string; bytes: Uint8Array } | null = null;
let encoding: { text: string; done: Promise<void> } | null = null;

function nextTask(): Promise<void> {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export async function encodeInSlices(text: string): Promise<Uint8Array> {
  const parts: Uint8Array[] = [];
  let total = 0;
  for (let start = 0; start < text.length; ) {
    let end = Math.min(text.length, start + SLICE_CHARS);
    const last = text.charCodeAt(end - 1);
    // A surrogate pair stays in one slice, or each half would encode as a replacement character.
    if (end < text.length && last >= 0xd800 && last <= 0xdbff) end += 1;
    const part = utf8Bytes(text.slice(start, end));
    parts.push(part);
    total += part.length;
    start = end;
    if (start < text.length) await nextTask();
  }
  return joinBytes(parts, total);
}

function startEncoding(text: string): Promise<void> {
  if (encoding?.text !== text) {
    encoding = {
      text,
      done: encodeInSlices(text).then((bytes) => {
        if (encoding?.text === text) encoded = { text, bytes };
      }),
    };
  }
  return encoding.done;
}

function readyBytes(text: string): Uint8Array | null {
  if (encoded?.text === text) return encoded.bytes;
  if (text.length <= SLICE_CHARS) {
    encoded = { text, bytes: utf8Bytes(text) };
    return encoded.bytes;
  }
  return null;
}

/**
 * The body's UTF-8 bytes for the hex and base64 views, encoded once per answer. A large body is
 * encoded slice by slice between other work, and is null until it is ready.
 */
export function useBodyBytes(text: string): Uint8Array | null {
  const [, setReadyCount] = useState(0);
  const bytes = readyBytes(text);
  useEffect(() => {
    if (bytes) return;
    let mounted = true;
    void startEncoding(text).then(() => {
      if (mounted) setReadyCount((count) => count + 1);
    });
    return () => {
      mounted = false;
    };
  }, [text, bytes]);
  return bytes;
}
