#!/usr/bin/env bash
# Starts TarselKova against the stand-in server with demo data, on a fresh Debian 12
# machine: installs the packages, builds, prepares an installation folder, starts the
# stand-in server and then the client. Ends the server when the client ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARSEL_BUILD_DIR:-$root/build}"
port="${TARSEL_DEMO_PORT:-8080}"
install_dir="${TARSEL_DEMO_DIR:-$root/demo}"

"$root/scripts/deps.sh"
"$root/scripts/build.sh"

mkdir -p "$install_dir"
for exe in TarselKova TarselUpdate; do
  [ -x "$build/bin/$exe" ] && cp -f "$build/bin/$exe" "$install_dir/"
done
java_args=()
# The newer API lives on the same stand-in; the client finds it on port 8080 by itself.
[ "$port" != "8080" ] && java_args=(--java-uri "http://localhost:$port")
"$build/bin/tarsel-install" --dir "$install_dir" \
  --service-uri "http://localhost:$port" \
  --update-uri "http://localhost:$port/update" \
  --update-interval 3600000 \
  --probe-uri "http://127.0.0.1:$port" "${java_args[@]}"

"$build/bin/tarsel-standin" --port "$port" &
server=$!
trap 'kill "$server" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

cd "$install_dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem tela disponível: o cliente roda sob Xvfb."
  xvfb-run -a "$install_dir/TarselKova" "$@"
else
  "$install_dir/TarselKova" "$@"
fi
