/*
 * The largest body each kind of route reads. A body is read whole and parsed before anything else
 * looks at it, so its route's limit is what a refusal can cost; each route takes what it needs.
 */

/**
 * Every body that the account, confirmation, invitation and organisation routes admit. The longest
 * is a registration: about 1,800 characters in all its fields, at most 6 bytes each as a page's
 * JSON.stringify writes them (a control character as \u0000), under 11 KiB.
 */
export const smallBodyLimitBytes = 16 * 1024;

/**
 * A list of up to 100,000 record ids (24 hexadecimal digits, quoted, with a comma), reorders and team
 * members: a reorder names every request of its collection, and a large team's collection holds tens
 * of thousands.
 */
export const maxIdsInList = 100_000;
export const idListBodyLimitBytes = maxIdsInList * '"000000000000000000000000",'.length + 1024;

/**
 * A whole stored request, or a collection with its variables and environments. The pages keep
 * every draft and edit buffer, whole bodies and Base64 files included, in the web view's local
 * storage, which holds at most 5 Mi characters per origin (Chromium keeps a value of 5,242,879);
 * a request the front end can keep is below that, and a Base64 file is one byte a character in the
 * JSON it sends. Twice as much leaves room for form-data rows quoted once more, headers and tests.
 */
export const storedRequestBodyLimitBytes = 10 * 1024 * 1024;

/**
 * How much of a body answered before it was read (refused as too large, or without a session) is
 * still read and dropped. A client that is still sending reads no answer once the connection is
 * closed under it (the reset takes the answer with it), so the rest of the body is taken in first;
 * beyond this the connection is closed, and a sender of that much loses the answer.
 */
export const unreadBodyDrainBytes = 32 * 1024 * 1024;
