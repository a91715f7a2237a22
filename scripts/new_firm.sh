#!/usr/bin/env bash
# Gives a firm what it needs to start and to work its first day, leaving
# whatever the firm already has as it is. Run by scripts/run.sh before every
# start, and by the tests that start a new firm exactly as a user gets it.
#
#   scripts/new_firm.sh [--organisation A|F|J] <program-directory> <data-directory>
#
# --organisation: how a new firm keeps its books and its warehouses, written
# into line 16 of its KAVLEN.PAR: "A" several plants (warehouses ZZ/SSS,
# plant and centre, performances and natural accounts in the hand-over), "F"
# one plant (warehouses by their centre, double-entry books; the default),
# "J" one plant with single-entry books (the hand-over writes the book of
# issued invoices only). A firm that has its KAVLEN.PAR keeps what it says.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
organisation=F
while [ $# -gt 0 ]; do
  case "$1" in
    --organisation=*) organisation="${1#*=}"; shift ;;
    --organisation)   [ $# -ge 2 ] || { echo "new_firm.sh: --organisation needs A, F or J" >&2; exit 2; }
                      organisation="$2"; shift 2 ;;
    --) shift; break ;;
    -*) echo "new_firm.sh: unknown option $1" >&2; exit 2 ;;
    *)  break ;;
  esac
done
case "$organisation" in
  A|F|J) ;;
  *) echo "new_firm.sh: --organisation takes A, F or J, not '$organisation'" >&2; exit 2 ;;
esac
[ $# -eq 2 ] || { echo "usage: new_firm.sh [--organisation A|F|J] <program-directory> <data-directory>" >&2; exit 2; }
program="$1"
data="$2"
mkdir -p "$program" "$data"

# Is there a file of this name, whatever the case of its letters?
has_file() { ls "$1" 2>/dev/null | grep -qix "$2"; }

# A firm that has never started has no parameter file yet.
new_firm=0
has_file "$data" 'ks3par.000' || new_firm=1

# --- The firm's own text parameter file in its data directory, with the
# heading its printed documents carry, to be filled in with a text editor
# (lines 1-5 name and address, 6 IČO, 7 DIČ, 8 short name; UTF-8 as an
# editor saves it), and its organisation on line 16 (--organisation). A firm
# that has started before read the one beside the program, and keeps what
# that one says.
if ! has_file "$data" 'kavlen.par'; then
  if [ "$new_firm" = 0 ] && [ -e "$program/KAVLEN.PAR" ]; then
    cp "$program/KAVLEN.PAR" "$data/KAVLEN.PAR"
  else
    cp "$root/scripts/new_firm/KAVLEN.PAR" "$data/KAVLEN.PAR"
    printf '%s\r\n' "$organisation" >>"$data/KAVLEN.PAR"
  fi
fi
# --- Program directory: a text-block file without blocks (the documents then
# print their built-in texts).
if [ ! -e "$program/KAVLEN.RES" ]; then
  printf '\004\000\000\000' >"$program/KAVLEN.RES"
fi

# --- The accounting system's partner register (NAZVY11), which the program
# opens at start; a new firm gets an empty one.
if ! has_file "$data" 'nazvy11.rda'; then
  cp "$root/scripts/new_firm/NAZVY11.RDF" "$root/scripts/new_firm/NAZVY11.RDA" "$data/"
fi

# --- The accounting system's list of books (NAZVY15), into which the
# hand-over of issued invoices ("Zápis do KOF") enters its book; a new firm
# gets an empty one.
if ! has_file "$data" 'nazvy15.rda'; then
  cp "$root/scripts/new_firm/NAZVY15.RDF" "$root/scripts/new_firm/NAZVY15.RDA" "$data/"
fi

# --- The accounting system's list of the firm's bank accounts (NAZVY06), from
# which the invoice header's "Účet:" is picked (F4) and the printed invoice
# takes "Banka:" and "Číslo účtu:"; the accounting system keeps it, a new firm
# gets an empty one. Its record definition goes beside the program too: the
# program reads it from whichever of the two is the firm's product folder.
if ! has_file "$data" 'nazvy06.rda'; then
  cp "$root/scripts/new_firm/NAZVY06.RDA" "$data/"
fi
has_file "$data" 'nazvy06.rdf' || cp "$root/scripts/new_firm/NAZVY06.RDF" "$data/"
has_file "$program" 'nazvy06.rdf' || cp "$root/scripts/new_firm/NAZVY06.RDF" "$program/"

# --- The accounting system's book of issued invoices (KOF.RDA, empty), into
# which "Zápis do KOF" writes the invoices: the hand-over never makes it
# itself. The record definitions of KOF and of the month's posting table
# (UCSPO), which the hand-over makes itself (UCFI<yy><mm>.RDA) when the month
# has none yet. They go into the data directory and beside the program: the
# common directory the program reads them from is one of the two, as the
# firm's layout of directories says.
if ! has_file "$data" 'kof.rda'; then
  cp "$root/scripts/new_firm/KOF.RDA" "$data/"
fi
for table in KOF UCSPO; do
  has_file "$data" "$table.rdf" || cp "$root/scripts/new_firm/$table.RDF" "$data/"
  has_file "$program" "$table.rdf" || cp "$root/scripts/new_firm/$table.RDF" "$program/"
done

# --- Record definitions of the accounting system's tables that the posting
# rules ("Číselníky" > "Zúčtovací předpis") write: the rules (VAZBY03), the
# stock accounts of material groups (VAZBY05) and their names (NAZVY03). The
# tables themselves are made when the rules are first saved.
for table in NAZVY03 VAZBY03 VAZBY05; do
  has_file "$data" "$table.rdf" || cp "$root/scripts/new_firm/$table.RDF" "$data/"
done

# --- A new firm's item numbers: typed "1001" stays 1001 (item keys of the
# kind "numerický N", shown without a mask's dots and dashes). Only for a firm
# that has never started: an existing firm's item keys stay as they are.
# Adds "key=value" to [section] of an INI file unless the key is there.
ini_add() {
  local file="$1" section="$2" key="$3" value="$4"
  [ -e "$file" ] || : >"$file"
  if awk -v s="[$section]" -v k="$key" '
       { sub(/\r$/, "") }
       /^\[/ { inside = (tolower($0) == tolower(s)); next }
       inside && index(tolower($0), tolower(k) "=") == 1 { found = 1 }
       END { exit !found }' "$file"; then
    return 0
  fi
  if grep -qi "^\[$section\]" "$file"; then
    sed -i "0,/^\[$section\]\r\?$/I s//&\n$key=$value\r/" "$file"
  else
    printf '[%s]\r\n%s=%s\r\n' "$section" "$key" "$value" >>"$file"
  fi
}
# The firm's KAVLEN.INI under whatever case its name has.
ini="$(ls "$data" 2>/dev/null | grep -ix 'kavlen.ini' | head -n 1 || true)"
ini="$data/${ini:-KAVLEN.INI}"
if [ "$new_firm" = 1 ]; then
  ini_add "$ini" Global TypKlice ANUM
  ini_add "$ini" KS3PAR SKLPOL 'OMASKASKLPOL:$$$$$$$$$$,OMASKAJKPOV:$$$$$$$$'
  # The year in the invoice number ("číslo roku v čísle faktury"): invoice
  # numbers start at 1 every year, and the accounting system's book of issued
  # invoices (KOF) tells last year's invoice 1 from this year's only by the
  # year before the number (2026000001, 2027000001). The other print settings
  # stay as they are without the line (footer at the bottom, item code).
  ini_add "$ini" KS3PAR TISKFAKTURY 'PatiNaSpodek,ROKFAK,JKPOV'
  # No pause after taking each shared lock ([Global] NET, DELAY:0): waits for
  # another station's lock queue in the kernel anyway, and the pause is for
  # network file systems whose caches lag behind their locks.
  ini_add "$ini" Global NET DELAY:0
fi

# --- VAT rates in force since the program's built-in table ends (the reduced
# rate of 12 % from January 2024), added under [Global] of any firm's
# KAVLEN.INI that does not name the reduced rate itself.
ini_add "$ini" Global SNIZENASAZBADPH 01.2024:12
