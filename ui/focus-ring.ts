/** The kit's keyboard focus look: a 2 px ring in the ring colour instead of the outline. */
export const focusRing = "outline-none focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring";
