/** The signed-in user as the pages hold it; built only by `normalizeUser`. */
export interface SessionUser {
  id: string;
  username: string;
  email: string;
  firstName: string;
  lastName: string;
  /**
   * ISO-8601. The back end sends it in every user object; one that lacks it
   * stays without it, and a value that is no date at all becomes null.
   */
  birthDate?: string | null;
  /** As the back end sent it: a text, null, or absent. */
  company?: string | null;
  /** "personal" or "enterprise". */
  useType: string;
  /** Carried, not interpreted by the pages. */
  role: string;
  /** ISO-8601; a non-empty value means the e-mail address is confirmed. */
  emailVerifiedAt: string | null;
}
