#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Kavlen need.
# Idempotent: quiet and quick when everything is there already.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config mold
  # the source formatter the tests check every file with (.clang-format)
  clang-format
  qt6-base-dev libgl-dev
  # Qt's own Czech texts for the standard dialogs (colours, files, printing)
  qt6-translations-l10n
  # the program's own icons are SVG pictures
  qt6-svg-dev
  libjpeg62-turbo-dev libzip-dev libcurl4-openssl-dev libssl-dev
  libxlsxwriter-dev libpugixml-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # the help file's reader (compiled HTML)
  libchm-dev
  # real peers and readers the tests check our output with
  python3 python3-dbfread python3-openpyxl poppler-utils unzip zip
  # a real FTP server (plain and TLS) for the mailbox client
  python3-pyftpdlib python3-openssl
  # a second dBase reader, and FAT images for the removable-media tests
  gdal-bin dosfstools
  # a spreadsheet that reads the price-list workbook back (headless)
  libreoffice-calc-nogui
  # barcode reader and reference encoder for the EAN-13 symbols
  zbar-tools zint
  # checkers of the EET request: the schema and the XML signature
  libxml2-utils xmlsec1 openssl
  # a real X server for screenshots of the windows, and a window manager for
  # the tests of how it stacks them
  xvfb openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
