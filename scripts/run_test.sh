#!/usr/bin/env bash
# Checks which argument scripts/run.sh takes as the firm's data directory and
# which it hands on to the program. The build is left out: a stand-in cmake
# does nothing and a stand-in program reports its directory and arguments.
set -euo pipefail
source_root="$(cd "$(dirname "$0")/.." && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

mkdir -p "$tmp/root/scripts" "$tmp/root/build/release" "$tmp/bin" "$tmp/firmy/novak"
cp "$source_root/scripts/run.sh" "$tmp/root/scripts/run.sh"
cp -r "$source_root/scripts/new_firm" "$source_root/scripts/new_firm.sh" "$tmp/root/scripts/"
printf '#!/bin/sh\n' >"$tmp/root/scripts/deps.sh"
printf '#!/bin/sh\n' >"$tmp/bin/cmake"
printf '#!/bin/sh\necho "$PWD|$*"\n' >"$tmp/root/build/release/kavlen"
chmod +x "$tmp/root/scripts/deps.sh" "$tmp/bin/cmake" "$tmp/root/build/release/kavlen"

failures=0
# expect <directory> <arguments seen by the program> -- <arguments of run.sh>
expect() {
  local want_dir="$1" want_args="$2"
  shift 3
  local got
  got="$(cd "$tmp" && PATH="$tmp/bin:$PATH" XDG_DATA_HOME="$tmp/xdg" KAVLEN_DRIVES=C=/tmp \
           "$tmp/root/scripts/run.sh" "$@" 2>&1 | tail -n 1)" || true
  if [ "$got" != "$want_dir|$want_args" ]; then
    echo "run.sh $*: expected '$want_dir|$want_args', got '$got'"
    failures=$((failures + 1))
  fi
}

default="$tmp/xdg/kavlen/data"
expect "$default" ""             --
expect "$default" "-L"           -- -L
expect "$default" "\$P /L"       -- '$P' /L
expect "$default" "/F201/U2"     -- /F201/U2
expect "$default" "/L"           -- /L
expect "$tmp/firmy/novak" "/L"   -- "$tmp/firmy/novak" /L
expect "$tmp/firmy/novak" "-L"   -- firmy/novak -L

# Without a drive map, drive C is made private to the user.
(cd "$tmp" && PATH="$tmp/bin:$PATH" XDG_DATA_HOME="$tmp/xdg" KAVLEN_DRIVES= "$tmp/root/scripts/run.sh" >/dev/null 2>&1) || true
mode="$(stat -c %a "$tmp/xdg/kavlen/c" 2>/dev/null || echo missing)"
[ "$mode" = 700 ] || { echo "drive C folder has mode $mode, expected 700"; failures=$((failures + 1)); }

# A new firm gets the empty partner register; an existing one keeps its own.
for f in NAZVY11.RDF NAZVY11.RDA; do
  cmp -s "$source_root/scripts/new_firm/$f" "$default/$f" || { echo "new firm without $f"; failures=$((failures + 1)); }
done
mkdir -p "$tmp/firmy/stara"
printf 'own' >"$tmp/firmy/stara/nazvy11.rda"
expect "$tmp/firmy/stara" "" -- "$tmp/firmy/stara"
[ "$(cat "$tmp/firmy/stara/nazvy11.rda")" = own ] && [ ! -e "$tmp/firmy/stara/NAZVY11.RDA" ] ||
  { echo "an existing partner register was replaced"; failures=$((failures + 1)); }

# A new firm's KAVLEN.INI carries the VAT rates since the built-in table;
# an existing [Global] section gets them once, its own keys kept.
grep -q $'^SNIZENASAZBADPH=01.2024:12\r$' "$default/KAVLEN.INI" || { echo "new firm without its VAT rates"; failures=$((failures + 1)); }
mkdir -p "$tmp/firmy/pokladna"
printf '[global]\r\nJAKOPOKLADNA=FAKTURY\r\n' >"$tmp/firmy/pokladna/kavlen.ini"
expect "$tmp/firmy/pokladna" "" -- "$tmp/firmy/pokladna"
expect "$tmp/firmy/pokladna" "" -- "$tmp/firmy/pokladna"
[ "$(grep -c '^SNIZENASAZBADPH=' "$tmp/firmy/pokladna/kavlen.ini")" = 1 ] &&
  [ "$(sed -n '1,2p' "$tmp/firmy/pokladna/kavlen.ini" | tr -d '\r')" = $'[global]\nSNIZENASAZBADPH=01.2024:12' ] &&
  grep -q $'^JAKOPOKLADNA=FAKTURY\r$' "$tmp/firmy/pokladna/kavlen.ini" ||
  { echo "VAT rates not added once under [Global]"; failures=$((failures + 1)); }
# A new firm gets the accounting definitions and its item keys; a firm that
# has started before keeps its own item keys.
for f in NAZVY03.RDF VAZBY03.RDF VAZBY05.RDF NAZVY06.RDF NAZVY06.RDA; do
  cmp -s "$source_root/scripts/new_firm/$f" "$default/$f" || { echo "new firm without $f"; failures=$((failures + 1)); }
done
grep -q '^TypKlice=ANUM' "$default/KAVLEN.INI" || { echo "new firm without its item keys"; failures=$((failures + 1)); }
mkdir -p "$tmp/firmy/zavedena"
printf 'x' >"$tmp/firmy/zavedena/KS3PAR.000"
expect "$tmp/firmy/zavedena" "" -- "$tmp/firmy/zavedena"
! grep -qi '^TypKlice=' "$tmp/firmy/zavedena/KAVLEN.INI" 2>/dev/null || { echo "a started firm got new item keys"; failures=$((failures + 1)); }

# A new firm's organisation goes into line 16 of its KAVLEN.PAR: "F" unless
# new_firm.sh is told otherwise; a firm that has its KAVLEN.PAR keeps it.
line16() { sed -n '16p' "$1/KAVLEN.PAR" | tr -d '\r'; }
[ "$(line16 "$default")" = F ] || { echo "new firm's line 16 is '$(line16 "$default")', expected F"; failures=$((failures + 1)); }
for org in A F J; do
  bash "$tmp/root/scripts/new_firm.sh" --organisation "$org" "$tmp/prg-$org" "$tmp/firmy/org-$org" ||
    { echo "new_firm.sh --organisation $org failed"; failures=$((failures + 1)); }
  [ "$(line16 "$tmp/firmy/org-$org")" = "$org" ] && [ "$(wc -l <"$tmp/firmy/org-$org/KAVLEN.PAR")" = 16 ] ||
    { echo "--organisation $org: line 16 '$(line16 "$tmp/firmy/org-$org")'"; failures=$((failures + 1)); }
done
bash "$tmp/root/scripts/new_firm.sh" --organisation=J "$tmp/prg-A" "$tmp/firmy/org-A"
[ "$(line16 "$tmp/firmy/org-A")" = A ] || { echo "an existing KAVLEN.PAR was changed"; failures=$((failures + 1)); }
for bad in X a ""; do
  if bash "$tmp/root/scripts/new_firm.sh" --organisation "$bad" "$tmp/prg-x" "$tmp/firmy/bad" 2>/dev/null ||
     [ -e "$tmp/firmy/bad" ]; then
    echo "--organisation '$bad' was taken"; failures=$((failures + 1))
  fi
done
[ ! -e "$tmp/-L" ] && [ ! -e "$tmp/\$P" ] || { echo "a switch was made into a folder"; failures=$((failures + 1)); }
exit $((failures > 0))
