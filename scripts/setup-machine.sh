#!/usr/bin/env bash
# Installs what a Debian 12 machine needs to build and test the project, and nothing that is
# already there. Safe to run repeatedly; quick when everything is present.
#
#   scripts/setup-machine.sh [native|all]     install one tier (default: all)
#   scripts/setup-machine.sh --list TIER      print the tier's packages, one a line; install nothing
#
# Tiers:
#   native  the native build and zrhost: compilers, CMake, GoogleTest, Google Benchmark,
#           nlohmann-json, locales (the main job needs no more)
#   all     native, plus clang with its fuzzing runtime, mingw-w64, the i386 architecture and wine:
#           what the test command needs
set -euo pipefail

export DEBIAN_FRONTEND=noninteractive

NATIVE_PACKAGES=(
  cmake g++ make
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  locales
)
CROSS_PACKAGES=(
  clang libclang-rt-14-dev
  g++-mingw-w64-i686 g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686
  wine wine32:i386
)

usage() {
  echo "usage: $0 [native|all] | --list native|all" >&2
  exit 2
}

# Sets PACKAGES and NEEDS_I386 for a tier.
choose_tier() {
  case "$1" in
    native) PACKAGES=("${NATIVE_PACKAGES[@]}"); NEEDS_I386=0 ;;
    all) PACKAGES=("${NATIVE_PACKAGES[@]}" "${CROSS_PACKAGES[@]}"); NEEDS_I386=1 ;;
    *) usage ;;
  esac
}

if [ "${1:-}" = "--list" ]; then
  [ $# -eq 2 ] || usage
  choose_tier "$2"
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi
[ $# -le 1 ] || usage
TIER="${1:-all}"
choose_tier "$TIER"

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

is_installed() {
  [ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" = "install ok installed" ]
}

# Only the tier that runs 32-bit Windows programs under wine needs the i386 packages.
if [ "$NEEDS_I386" -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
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
  echo "setup-machine: all packages of the $TIER tier present"
  exit 0
fi

echo "setup-machine: installing for the $TIER tier: ${missing[*]}"
need_root "installing packages"
# Package lists may be missing or stale on a fresh machine, and a new architecture has none.
$SUDO apt-get update -q || echo "setup-machine: apt-get update failed; trying the lists there are" >&2
# One package that cannot be had must not hide the others, nor leave it unclear which one it was.
if ! $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"; then
  for pkg in "${missing[@]}"; do
    is_installed "$pkg" || $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$pkg" || true
  done
fi

failed=0
for pkg in "${missing[@]}"; do
  if ! is_installed "$pkg"; then
    echo "setup-machine: cannot install $pkg, which the $TIER tier needs" >&2
    failed=1
  fi
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "setup-machine: done"
