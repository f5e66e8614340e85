#!/usr/bin/env bash
# Starts TarselKova against the stand-in server with demo data, on a fresh Debian 12
# machine: installs the packages, builds the programs it runs, prepares an installation
# folder, starts the stand-in server, the private print service of the tests when it
# can (its queues write PDF files) and then the client. Ends the server and the print
# service when the client ends.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARSEL_BUILD_DIR:-$root/build}"
port="${TARSEL_DEMO_PORT:-8080}"
install_dir="${TARSEL_DEMO_DIR:-$root/demo}"
print_dir="${TARSEL_DEMO_PRINT_DIR:-$install_dir/impressao}"

case "$port" in
  ''|*[!0-9]*) echo "TARSEL_DEMO_PORT inválida: \"$port\" (use um número de 1 a 65535)." >&2; exit 1 ;;
esac
if [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  echo "TARSEL_DEMO_PORT inválida: \"$port\" (use um número de 1 a 65535)." >&2
  exit 1
fi

# Something answers on the port (on either loopback address the client may use).
port_in_use() {
  local host
  for host in 127.0.0.1 ::1; do
    if timeout 2 bash -c "exec 3<>/dev/tcp/$host/$port" 2>/dev/null; then
      return 0
    fi
  done
  return 1
}

port_taken() {
  echo "A porta $port já está em uso por outro programa: a demonstração não foi iniciada." >&2
  echo "Encerre esse programa ou escolha outra porta, por exemplo: TARSEL_DEMO_PORT=8090 $0" >&2
  exit 1
}

# Before the long steps: the client must never talk to whatever holds the port.
port_in_use && port_taken

"$root/scripts/deps.sh"
# Only what the demo runs; the test command builds the rest.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target TarselKova TarselUpdate tarsel-standin tarsel-install

mkdir -p "$install_dir"
cp -f "$build/bin/TarselKova" "$install_dir/"
java_args=()
# The newer API lives on the same stand-in; the client finds it on port 8080 by itself.
[ "$port" != "8080" ] && java_args=(--java-uri "http://localhost:$port")
# The updater goes in with its version recorded, so the start fetches no updater.
"$build/bin/tarsel-install" --dir "$install_dir" \
  --service-uri "http://localhost:$port" \
  --update-uri "http://localhost:$port/update" \
  --update-interval 3600000 \
  --probe-uri "http://127.0.0.1:$port" "${java_args[@]}" \
  --updater "$build/bin/TarselUpdate"

# Qt wants a private runtime folder; without one it warns on every start.
runtime_dir="$(mktemp -d "${TMPDIR:-/tmp}/tarsel-demo-runtime.XXXXXX")"
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"

# The build took a while: the port may have been taken meanwhile.
port_in_use && port_taken
server=""
printing=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$printing" ] && "$root/scripts/printers.sh" stop "$print_dir" >/dev/null 2>&1 || true
  rm -rf "$runtime_dir"
}
trap cleanup EXIT

# The print service of the tests needs root, or sudo without a password; without it
# the client prints on the machine's own printers.
if [ "$(id -u)" -eq 0 ] || sudo -n true 2>/dev/null; then
  if env_print="$("$root/scripts/printers.sh" start "$print_dir")"; then
    printing=1
    eval "$env_print"
    echo "Impressão: o que o cliente imprime vira PDF em $TARSEL_PRINT_OUT (impressora padrão: 79 mm; também A4)."
  else
    echo "O serviço de impressão da demonstração não iniciou: o cliente usa as impressoras da máquina." >&2
  fi
else
  echo "Sem root nem sudo sem senha: o serviço de impressão da demonstração não foi iniciado." >&2
fi
"$build/bin/tarsel-standin" --port "$port" &
server=$!
ready=""
for _ in $(seq 1 50); do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "O servidor de demonstração não pôde ser iniciado na porta $port." >&2
    exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    ready=1
    break
  fi
  sleep 0.1
done
# A program that took the port in the meantime answers too; ours then ends at once.
sleep 0.2
if [ -z "$ready" ] || ! kill -0 "$server" 2>/dev/null; then
  echo "O servidor de demonstração não respondeu na porta $port." >&2
  exit 1
fi

cd "$install_dir"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem tela disponível: o cliente roda sob Xvfb."
  xvfb-run -a "$install_dir/TarselKova" "$@"
else
  "$install_dir/TarselKova" "$@"
fi
