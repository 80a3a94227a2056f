/** True when the tests run in the headless Wayland session (scripts/lib/wayland-session.sh), not under Xvfb. */
export const inWaylandSession = process.env.QUARN_DESKTOP_SESSION === "wayland";
