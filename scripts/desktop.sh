#!/usr/bin/env bash
# A private desktop for the test run: an X server at 1366x768 with a window manager
# (Xvfb and openbox), as an agent's screen is; the desktop tests drive the real program
# on it with the keys alone.
#
#   scripts/desktop.sh start <folder>   prints the environment the tests read
#   scripts/desktop.sh stop <folder>
#
# TARSEL_DESKTOP_DISPLAY=:N asks for that display; otherwise the X server takes the
# first free one.
set -euo pipefail
cmd="${1:-}"
base="${2:-}"
if [ -z "$cmd" ] || [ -z "$base" ]; then
  echo "Uso: $0 start|stop <pasta>" >&2
  exit 2
fi
[ "$cmd" = start ] && mkdir -p "$base"
[ -d "$base" ] && base="$(cd "$base" && pwd)"

# Only the processes this script started, by the ids it wrote.
stop_pid() {
  local file="$base/$1.pid" pid
  [ -f "$file" ] || return 0
  pid="$(cat "$file")"
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  rm -f "$file"
}

stop() {
  stop_pid openbox
  stop_pid xvfb
}

case "$cmd" in
  stop) stop; exit 0 ;;
  start) ;;
  *) echo "Uso: $0 start|stop <pasta>" >&2; exit 2 ;;
esac

for p in Xvfb openbox xdotool; do
  if ! command -v "$p" >/dev/null; then
    echo "Área de trabalho indisponível: falta $p (pacotes xvfb, openbox e xdotool)." >&2
    exit 1
  fi
done

stop
mkdir -p "$base/log"
rm -f "$base/display" "$base/wm.ready"
display_args=(-displayfd 3)
if [ -n "${TARSEL_DESKTOP_DISPLAY:-}" ]; then
  display_args=("$TARSEL_DESKTOP_DISPLAY")
  echo "${TARSEL_DESKTOP_DISPLAY#:}" >"$base/display"
fi
# No listening on the network: the tests' clients come through the local socket.
Xvfb "${display_args[@]}" -screen 0 1366x768x24 -nolisten tcp -noreset \
  3>>"$base/display" >"$base/log/xvfb.out" 2>&1 &
echo $! >"$base/xvfb.pid"
display=""
for _ in $(seq 1 100); do
  if ! kill -0 "$(cat "$base/xvfb.pid")" 2>/dev/null; then
    break
  fi
  display="$(head -n 1 "$base/display" 2>/dev/null || true)"
  if [ -n "$display" ] && DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
    break
  fi
  sleep 0.1
done
if [ -z "$display" ] || ! DISPLAY=":$display" xdotool getdisplaygeometry >/dev/null 2>&1; then
  echo "O servidor X não iniciou (veja $base/log)." >&2
  stop
  exit 1
fi

# openbox with its own settings folder, so that nobody's own configuration applies.
mkdir -p "$base/config"
DISPLAY=":$display" XDG_CONFIG_HOME="$base/config" \
  openbox --sm-disable --startup "touch $base/wm.ready" >"$base/log/openbox.out" 2>&1 &
echo $! >"$base/openbox.pid"
for _ in $(seq 1 100); do
  [ -f "$base/wm.ready" ] && break
  kill -0 "$(cat "$base/openbox.pid")" 2>/dev/null || break
  sleep 0.1
done
if [ ! -f "$base/wm.ready" ]; then
  echo "O gerenciador de janelas não iniciou (veja $base/log)." >&2
  stop
  exit 1
fi

echo "export TARSEL_DESKTOP_DISPLAY=:$display"
