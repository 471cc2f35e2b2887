#!/usr/bin/env bash
# Installs what a Debian 12 machine needs to build and test the project, and nothing that is
# already there. Safe to run repeatedly; quick when everything is present.
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

need_root() {
  if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
    echo "setup-machine: $1 needs root; run this script as root or install sudo" >&2
    exit 1
  fi
}

PACKAGES=(
  cmake g++ make
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
  locales
)

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  echo "setup-machine: enabling the i386 architecture (wine32)"
  need_root "enabling the i386 architecture"
  $SUDO dpkg --add-architecture i386
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! is_installed "$pkg"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup-machine: all packages present"
  exit 0
fi

echo "setup-machine: installing ${missing[*]}"
need_root "installing packages"
# Package lists may be missing or stale on a fresh machine, and a new architecture has none.
$SUDO apt-get update -q
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"

for pkg in "${missing[@]}"; do
  if ! is_installed "$pkg"; then
    echo "setup-machine: $pkg still missing after apt-get install" >&2
    exit 1
  fi
done
echo "setup-machine: done"
