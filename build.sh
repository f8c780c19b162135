#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian 12 machine (run as root or with sudo).
#   ./build.sh run [EVENT.ska]   install what is missing, build in Release, start qz
#   ./build.sh test              install what is missing, build, run every test (GUI tests under Xvfb)
#   ./build.sh windows [--no-smoke]  cross-build the Windows installer dist/QZ-<version>-setup.exe and
#                                    smoke-test it under Wine (docs/windows.md)
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config tcl8.6-dev tk8.6-dev bwidget tk-table zlib1g-dev fonts-urw-base35 ghostscript
          libminizip-dev googletest libgtest-dev libbenchmark-dev xvfb xauth unzip python3)
if [ "${1:-}" = test ]; then
  packages+=(imagemagick chromium poppler-utils)
fi
# Windows: the mingw-w64 cross compilers, zlib for them, NSIS, Wine, apt-get source's unpacker,
# and the smoke test's window tools.
if [ "${1:-}" = windows ]; then
  packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             mingw-w64-x86-64-dev libz-mingw-w64-dev nsis wine wine64 dpkg-dev make
             imagemagick x11-utils)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

if [ "${1:-}" = windows ]; then
  shift
  exec windows/build.sh "$@"
fi

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=ON >/dev/null
cmake --build build -j"$jobs"

case "${1:-run}" in
  run)
    shift || true
    cmake --install build --prefix install >/dev/null
    if [ $# -eq 0 ] && [ -f examples/demo.ska ]; then set -- examples/demo.ska; fi
    exec ./install/qz "$@"
    ;;
  test)
    cd build
    exec xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 300 -j"$jobs"
    ;;
  *)
    echo "usage: $0 run [EVENT.ska] | test | windows [--no-smoke]" >&2
    exit 2
    ;;
esac
