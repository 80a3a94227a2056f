/** The last part of a path after "/" or "\"; "archivo.bin" when the path ends in a separator. */
export function fileNameFromPath(path: string): string {
  const cut = Math.max(path.lastIndexOf("/"), path.lastIndexOf("\\"));
  const name = cut < 0 ? path : path.slice(cut + 1);
  return name === "" ? "archivo.bin" : name;
}
