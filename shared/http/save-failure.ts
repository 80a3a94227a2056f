const SAVE_FAILED = "Error al guardar";

/**
 * The system's reasons that the file plugin names at the end of its error text, in the words the
 * user reads. Any other failure of the plugin says only that saving failed.
 */
const REASONS: Record<string, string> = {
  ENOSPC: "No queda espacio en el disco",
  EDQUOT: "No queda espacio en el disco",
  EFBIG: "El archivo es demasiado grande para ese disco",
  EROFS: "La carpeta es de solo lectura",
  EACCES: "No tienes permiso para escribir en esa carpeta",
  EPERM: "No tienes permiso para escribir en esa carpeta",
  ENOENT: "La carpeta ya no existe",
  ENOTDIR: "La carpeta ya no existe",
  EISDIR: "Ya hay una carpeta con ese nombre",
  ENAMETOOLONG: "El nombre del archivo es demasiado largo",
  EIO: "El disco no respondió al escribir",
};

/**
 * What a failed "Descargar" tells the user. A failure of the page's own code keeps its message; a
 * failure of the file plugin arrives as its plain text, which ends with the system's reason in
 * parentheses ("… No space left on device (ENOSPC)").
 */
export function saveFailureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message || SAVE_FAILED;
  if (typeof failure !== "string") return SAVE_FAILED;
  const reason = /\((E[A-Z0-9]+)\)\s*$/.exec(failure)?.[1];
  const said = reason === undefined ? undefined : REASONS[reason];
  return said === undefined ? SAVE_FAILED : `${SAVE_FAILED}: ${said}`;
}
