#!/usr/bin/env bash
# Set-up, build and run for a fresh Debian 12 machine (run as root or with sudo).
#   ./build.sh run [EVENT.ska]   install what is missing, build in Release, start qz
#   ./build.sh test              install what is missing, build, run every test (GUI tests under Xvfb),
#                                then build the headless layers again with clang, AddressSanitizer and
#                                UndefinedBehaviorSanitizer, run their tests and replay the fuzz inputs
#   ./build.sh windows [--no-smoke]  cross-build the Windows installer dist/QZ-<version>-setup.exe and
#                                    smoke-test it under Wine (docs/windows.md)
set -euo pipefail
cd "$(dirname "$0")"

packages=(build-essential cmake pkg-config tcl8.6-dev tk8.6-dev bwidget tk-table zlib1g-dev libcli11-dev fonts-urw-base35 ghostscript
          libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-droid-fallback
          libminizip-dev libhpdf-dev libcurl4-openssl-dev libsecret-1-dev libmicrohttpd-dev libqrencode-dev googletest libgtest-dev libbenchmark-dev xvfb xauth unzip python3)
if [ "${1:-}" = test ]; then
  packages+=(imagemagick chromium chromium-driver poppler-utils zbar-tools openssh-server openssh-client nginx-light openssl)
  # The sanitizer build: clang with its runtimes (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer).
  packages+=(clang libclang-rt-14-dev)
fi
# Windows: the mingw-w64 cross compilers, zlib for them, NSIS, Wine, apt-get source's unpacker,
# the smoke test's window tools and the OpenSSH server it uploads to (libssh2 and libcurl build
# with the CMake above). The smoke test also runs a print server of its own (Wine takes its
# printers from CUPS): the scheduler and its administration commands, installed without
# their recommended packages (printer discovery and colour management daemons it does not use).
lean=()
if [ "${1:-}" = windows ]; then
  packages+=(gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
             mingw-w64-x86-64-dev libz-mingw-w64-dev nsis wine wine64 dpkg-dev make
             imagemagick x11-utils xdotool openssh-server openssh-client)
  lean+=(cups-daemon cups-client)
fi

missing=() missing_lean=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
for p in "${lean[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_lean+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_lean[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
  fi
  if [ ${#missing_lean[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
  fi
fi

if [ "${1:-}" = windows ]; then
  shift
  exec windows/build.sh "$@"
fi

jobs=$(nproc 2>/dev/null || echo 2)
# The test command builds with every warning an error, so a new warning fails it.
# It also compiles the benchmarks (bench/, run by hand), so that none of them stops building.
werror=OFF; bench=OFF; [ "${1:-}" = test ] && werror=ON && bench=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=ON -DQZ_WERROR=$werror -DQZ_BUILD_BENCH=$bench >/dev/null
cmake --build build -j"$jobs"

case "${1:-run}" in
  run)
    shift || true
    cmake --install build --prefix install >/dev/null
    if [ $# -eq 0 ] && [ -f examples/demo.ska ]; then set -- examples/demo.ska; fi
    exec ./install/qz "$@"
    ;;
  test)
    (cd build && xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --timeout 300 -j"$jobs")
    # Second pass: every headless layer, qzcli and the unit tests built by clang with
    # AddressSanitizer and UndefinedBehaviorSanitizer (the first report fails the test), and each
    # fuzz target run once over its seed corpus and the reproducers kept in fuzz/regressions.
    # The window layer and its tests are left out (QZ_BUILD_GUI=OFF) to keep this second build
    # to the headless layers; they run under Xvfb in the first pass.
    CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
      -DQZ_FUZZ=ON -DQZ_BUILD_GUI=OFF -DQZ_BUILD_TESTS=ON >/dev/null
    cmake --build build-sanitize -j"$jobs"
    cd build-sanitize
    export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
    # The browser test only looks at the site again: it stays in the first pass.
    exec ctest --output-on-failure --timeout 600 -j"$jobs" -LE e2e
    ;;
  *)
    echo "usage: $0 run [EVENT.ska] | test | windows [--no-smoke]" >&2
    exit 2
    ;;
esac
