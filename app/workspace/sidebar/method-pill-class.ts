const pillByMethod: Record<string, string> = {
  GET: "text-emerald-300",
  POST: "text-sky-300",
  PUT: "text-amber-300",
  PATCH: "text-violet-300",
  DELETE: "text-red-300",
};

/** The colour of a method label: a hue per common method, grey for any other. */
export function methodPillClass(method: string): string {
  return pillByMethod[method.toUpperCase()] ?? "text-zinc-400";
}
