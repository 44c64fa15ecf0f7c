#!/usr/bin/env bash
# Runs a command on an X server of its own with a window manager, as a user's desktop has them:
# Xvfb on the first free display (the server picks it, so runs side by side never collide) and
# openbox, which decorates, places and activates the windows. Both end with the command.
#   con_pantalla.sh PROGRAM [ARGS...]
set -euo pipefail
for programa in Xvfb openbox; do
  command -v "$programa" >/dev/null || { echo "$programa is missing: run scripts/setup.sh" >&2; exit 1; }
done
carpeta=$(mktemp -d)
xvfb=""
gestor=""
termina() {
  [ -n "$gestor" ] && kill "$gestor" 2>/dev/null && wait "$gestor" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$carpeta"
}
trap termina EXIT
# A desktop's screen; -nolisten tcp keeps it to this machine's local socket.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$carpeta/pantalla" 2>"$carpeta/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$carpeta/pantalla" ] && break; sleep 0.05; done
[ -s "$carpeta/pantalla" ] || { echo "Xvfb did not start" >&2; cat "$carpeta/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$carpeta/pantalla")"
# The manager signals that it has taken the screen by running its start-up command.
openbox --sm-disable --startup "touch $carpeta/listo" >"$carpeta/openbox.log" 2>&1 &
gestor=$!
for _ in $(seq 200); do [ -e "$carpeta/listo" ] && break; sleep 0.05; done
[ -e "$carpeta/listo" ] || { echo "openbox did not start" >&2; cat "$carpeta/openbox.log" >&2; exit 1; }
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb
set +e
"$@"
resultado=$?
set -e
exit "$resultado"
