#!/usr/bin/env bash
# Refreshes the committed pictures of docs/screenshots: builds the programs that take
# them and runs them on a 1366x768 offscreen screen (the counter laptop) with the
# pictures' folder set. The test command never writes there; this is the only way.
#   scripts/screenshots.sh            all pictures
#   JOBS=3 scripts/screenshots.sh     build with 3 jobs (default: the number of CPUs)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TARSEL_BUILD_DIR:-$root/build}"
out="$root/docs/screenshots"
jobs="${JOBS:-$(nproc)}"

# Test program and the tests of it that take pictures.
programs=(
  "platform_widgets_screenshot_test:*"
  "views_formbase_test:*Screenshot*"
  "views_pagamento_painel_test:*Captura*"
  "views_message_test:MessageDialogLook.*"
  "views_search_dialog_test:*"
  "views_regbase_test:*"
  "shell_atualizacao_screenshot_test:*"
  "shell_relatorios_test:*Pictures*"
  "updater_screenshot_test:*"
  "tickets_passageiro_frame_test:*Captura*"
  "tickets_mapaservico_test:*Screenshot*"
  "tickets_mapacarro_controller_test:*Screenshot*"
  "tickets_acoes_test:*Screenshot*"
  "tickets_remarcacao_test:*"
  "tickets_impressaobilhete_test:*"
  "tickets_passagem_form_test:*Screenshots*"
  "tickets_detalhespassagens_test:*"
  "tickets_localizarpassagem_test:*"
  "tickets_operacoespassagem_test:*"
  "parcels_clientes_screenshot_test:*"
  "parcels_encomenda_test:*Captura*"
  "parcels_gerenciador_screenshot_test:*"
  "parcels_etiqueta_dialogo_test:*"
  "parcels_movitens_test:*"
  "parcels_romaneio_test:*Picture*"
  "kova_telas_test:*"
  "kova_telas_mapa_test:*"
)
targets=()
for p in "${programs[@]}"; do targets+=("${p%%:*}"); done
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

screen="$(mktemp --suffix=.json)"
trap 'rm -f "$screen"' EXIT
cat >"$screen" <<'JSON'
{ "screens": [ { "name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1 } ] }
JSON
export QT_QPA_PLATFORM="offscreen:configfile=$screen"
export LC_ALL=C.UTF-8
export TARSEL_SCREENSHOT_DIR="$out"
mkdir -p "$out"

failed=()
for p in "${programs[@]}"; do
  name="${p%%:*}" filter="${p#*:}"
  echo "== $name"
  if ! "$build/tests/$name" --gtest_filter="$filter" --gtest_brief=1; then
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "Pictures not refreshed by: ${failed[*]}" >&2
  exit 1
fi
echo "Pictures refreshed in docs/screenshots"
