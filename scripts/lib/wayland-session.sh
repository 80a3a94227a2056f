#!/usr/bin/env bash
# Runs a command inside a headless Wayland session of its own: sway with no screen and no X server,
# in runtime folders of their own, under a private session bus. The compositor's socket names are
# whatever it picks there; the command finds them in WAYLAND_DISPLAY and SWAYSOCK.
# Usage: scripts/lib/wayland-session.sh command [argument...]
set -uo pipefail
base=$(mktemp -d "${TMPDIR:-/tmp}/quarn-wayland-XXXXXX")
chmod 755 "$base"
# The compositor's runtime folder and the clients' one: each is its owner's alone.
compositor=$base/compositor
runtime=$base/runtime
mkdir -m 700 "$compositor" "$runtime"
cat >"$compositor/sway.config" <<'CONFIG'
xwayland disable
output * resolution 1280x800 position 0 0
default_border none
default_floating_border none
focus_follows_mouse no
CONFIG

unset DISPLAY WAYLAND_DISPLAY SWAYSOCK
export XDG_RUNTIME_DIR=$runtime
# sway refuses to start as root, so a root run (a CI container) starts it as nobody; the clients
# still reach its sockets.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown nobody "$compositor"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env)
fi
"${as_user[@]}" env XDG_RUNTIME_DIR="$compositor" WLR_BACKENDS=headless WLR_RENDERER=pixman \
  WLR_LIBINPUT_NO_DEVICES=1 sway --config "$compositor/sway.config" >"$base/sway.log" 2>&1 &
sway_pid=$!

keyboard_pid=
end_session() {
  [ -n "$keyboard_pid" ] && kill "$keyboard_pid" 2>/dev/null
  kill "$sway_pid" 2>/dev/null
  wait "$sway_pid" 2>/dev/null
  rm -rf "$base"
}
trap end_session EXIT

# The compositor is ready once both its Wayland socket and its command socket are there.
for _ in $(seq 1 200); do
  socket=$(find "$compositor" -maxdepth 1 -name 'wayland-*' ! -name '*.lock' | head -n 1)
  ipc=$(find "$compositor" -maxdepth 1 -name "sway-ipc.*.$sway_pid.sock" | head -n 1)
  if [ -n "$socket" ] && [ -n "$ipc" ]; then break; fi
  if ! kill -0 "$sway_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ -z "${socket:-}" ] || [ ! -S "${ipc:-}" ]; then
  echo "wayland-session: sway did not start:" >&2
  cat "$base/sway.log" >&2
  exit 1
fi
# Clients, and the engine's sandbox that lets its page processes reach the compositor, look for the
# socket by name in their own runtime folder.
ln -s "$socket" "$runtime/$(basename "$socket")"
export WAYLAND_DISPLAY=$(basename "$socket") SWAYSOCK=$ipc GDK_BACKEND=wayland QUARN_DESKTOP_SESSION=wayland
# The headless seat has a keyboard only while a virtual one is there, and a keyboard that comes
# and goes with each wtype takes the window's keyboard focus with it: one stays for the session.
wtype -s 86400000 &
keyboard_pid=$!
dbus-run-session -- "$@"
