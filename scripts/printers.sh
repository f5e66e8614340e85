#!/usr/bin/env bash
# A private print service for the test run: its own cupsd (no systemd needed), with a
# 79 mm queue and an A4 queue whose PDF printer writes every job into one folder, and a
# queue that refuses every job.
#
#   scripts/printers.sh start <folder>   prints the environment the tests read
#   scripts/printers.sh stop <folder>
#
# Needs root (or sudo): the PDF printer's backend only runs for a root cupsd, and it
# reads its settings from the system's CUPS folder.
set -euo pipefail
cmd="${1:-}"
base="${2:-}"
if [ -z "$cmd" ] || [ -z "$base" ]; then
  echo "Uso: $0 start|stop <pasta>" >&2
  exit 2
fi
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
[ "$cmd" = start ] && mkdir -p "$base"
[ -d "$base" ] && base="$(cd "$base" && pwd)"
# The PDF printer reads a queue's settings from the system's CUPS folder by the queue's
# name: each service's queues carry a mark of its folder, so that two runs at once (or a
# stop of one) do not send each other's jobs elsewhere.
tag="$(printf '%s' "$base" | md5sum | cut -c1-8)"
q79="tarsel79_$tag"
qa4="tarsela4_$tag"
qrecusa="tarselrecusa_$tag"
queues=("$q79" "$qa4" "$qrecusa")

stop() {
  if [ -f "$base/cupsd.pid" ]; then
    pid="$(cat "$base/cupsd.pid")"
    $SUDO kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      $SUDO kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    rm -f "$base/cupsd.pid"
  fi
  for q in "${queues[@]}"; do
    # Only the settings this script wrote, never the system's own.
    if [ -f "/etc/cups/cups-pdf-$q.conf" ] && grep -q "^# tarsel-printers" "/etc/cups/cups-pdf-$q.conf"; then
      $SUDO rm -f "/etc/cups/cups-pdf-$q.conf"
    fi
  done
}

case "$cmd" in
  stop)
    stop
    # What the service kept as root goes too; the PDFs stay for a look.
    $SUDO rm -rf "$base/spool" "$base/tmp" "$base/cache" "$base/state" "$base/cups.sock"
    exit 0 ;;
  start) ;;
  *) echo "Uso: $0 start|stop <pasta>" >&2; exit 2 ;;
esac

cupsd=/usr/sbin/cupsd
backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
for f in "$cupsd" "$backend" "$ppd"; do
  if [ ! -e "$f" ]; then
    echo "Serviço de impressão indisponível: falta $f (pacotes cups e printer-driver-cups-pdf)." >&2
    exit 1
  fi
done

stop
# Settings of a service that was never stopped, whose folder is gone, go too.
for f in /etc/cups/cups-pdf-tarsel*_*.conf; do
  { [ -f "$f" ] && grep -q "^# tarsel-printers" "$f"; } || continue
  [ -d "$(sed -n 's/^Out //p' "$f")" ] || $SUDO rm -f "$f"
done
# The filters run as lp: they must reach the spool through the folder.
chmod 755 "$base"
mkdir -p "$base/etc/ppd" "$base/spool" "$base/tmp" "$base/cache" "$base/state" "$base/log" "$base/pdf"
chmod 1777 "$base/pdf"
# The filters write their temporary files as lp.
$SUDO chgrp lp "$base/tmp" && $SUDO chmod 1770 "$base/tmp"
sock="$base/cups.sock"

cat >"$base/etc/cups-files.conf" <<EOF
ServerRoot $base/etc
RequestRoot $base/spool
TempDir $base/tmp
CacheDir $base/cache
StateDir $base/state
ErrorLog $base/log/error_log
AccessLog $base/log/access_log
PageLog $base/log/page_log
User lp
Group lp
SystemGroup root
FileDevice No
EOF
cat >"$base/etc/cupsd.conf" <<EOF
LogLevel warn
Listen $sock
Browsing Off
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
for q in "${queues[@]}"; do
  $SUDO tee "/etc/cups/cups-pdf-$q.conf" >/dev/null <<EOF
# tarsel-printers: written by the test run's print service, removed when it stops.
Out $base/pdf
AnonDirName $base/pdf
Label 2
TitlePref 0
UserUMask 0022
Grp lp
EOF
done

$SUDO "$cupsd" -f -c "$base/etc/cupsd.conf" -s "$base/etc/cups-files.conf" >"$base/log/cupsd.out" 2>&1 &
echo $! >"$base/cupsd.pid"
for _ in $(seq 1 100); do
  [ -S "$sock" ] && break
  sleep 0.1
done
if [ ! -S "$sock" ]; then
  echo "O serviço de impressão não iniciou (veja $base/log)." >&2
  stop
  exit 1
fi
export CUPS_SERVER="$sock"
# A failed job is dropped, not the queue stopped for the rest of the run; poppler's cairo
# renderer keeps the fonts' text, so what was printed reads back.
lpadmin -p "$q79" -E -v "cups-pdf:/$q79" -P "$ppd" -D "Térmica 79 mm" -o printer-error-policy=abort-job -o pdftops-renderer-default=pdftocairo \
  -o PageSize=Custom.79x297mm -o media=Custom.79x297mm 2>/dev/null
lpadmin -p "$qa4" -E -v "cups-pdf:/$qa4" -P "$ppd" -D "A4" -o printer-error-policy=abort-job -o pdftops-renderer-default=pdftocairo \
  -o PageSize=A4 -o media=A4 2>/dev/null
lpadmin -p "$qrecusa" -E -v "cups-pdf:/$qrecusa" -P "$ppd" -D "Recusa" 2>/dev/null
cupsreject -r "fora de serviço" "$qrecusa"
lpadmin -d "$q79"

echo "export CUPS_SERVER=$sock"
echo "export TARSEL_PRINT_OUT=$base/pdf"
echo "export TARSEL_PRINTER_79=$q79"
echo "export TARSEL_PRINTER_A4=$qa4"
echo "export TARSEL_PRINTER_REFUSING=$qrecusa"
