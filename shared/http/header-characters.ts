/** The characters a header name may hold: an HTTP token's. */
const TOKEN = /^[!#$%&'*+\-.^_`|~0-9A-Za-z]$/;

function codePoint(character: string): string {
  return `U+${(character.codePointAt(0) ?? 0).toString(16).toUpperCase().padStart(4, "0")}`;
}

/** A printable character with its code point, a control character by its code point alone. */
function shown(character: string): string {
  return /\p{Cc}/u.test(character) ? `el carácter ${codePoint(character)}` : `el carácter «${character}» (${codePoint(character)})`;
}

/**
 * Why a header cannot go out, or null. Both engines send a value one byte per character, so only
 * characters up to U+00FF fit (and neither NUL nor a line break); a name must be a token. The
 * platform's Headers would refuse the same with a bare type error.
 */
export function unsendableHeader(headers: Record<string, string>): string | null {
  for (const [name, value] of Object.entries(headers)) {
    const badInName = [...name].find((character) => !TOKEN.test(character));
    if (badInName !== undefined) {
      return `El nombre de la cabecera «${name}» tiene ${shown(badInName)}, que no se puede enviar: un nombre de cabecera solo admite letras y cifras ASCII y los signos !#$%&'*+-.^_\`|~.`;
    }
    const badInValue = [...value].find((character) => (character.codePointAt(0) ?? 0) > 0xff || /[\0\r\n]/.test(character));
    if (badInValue !== undefined) {
      return `La cabecera «${name}» tiene ${shown(badInValue)}, que no se puede enviar: el valor de una cabecera solo admite caracteres Latin-1 (ISO-8859-1).`;
    }
  }
  return null;
}
