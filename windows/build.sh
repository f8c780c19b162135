#!/usr/bin/env bash
# The Windows installer, cross-built on Debian, and its smoke test under Wine (./build.sh windows
# calls this after installing the packages and building the Linux tree in build/).
#   windows/build.sh [--no-smoke]
# 1. windows/deps.sh: Tcl/Tk, Tktable, BWidget and the C libraries (minizip, libharu,
#    libmicrohttpd, libqrencode, libcurl with libssh2) for Windows, once, in QZ_WIN_CACHE;
# 2. the Linux build's code generators (qz_embed, qz_afm_metrics) and qzcli, the reference of the
#    smoke test;
# 3. qz.exe and qzcli.exe cross-built in build-windows/ with windows/mingw-toolchain.cmake;
# 4. build-windows/stage: bin\ (executables, DLLs, data\, html\), lib\ (script libraries) and
#    examples\demo.ska;
# 5. dist/QZ-<version>-setup.exe made by NSIS (windows/installer.nsi);
# 6. windows/smoke.sh: installs, runs and uninstalls it in a fresh Wine prefix under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
smoke=1
for arg in "$@"; do
  case "$arg" in
    --no-smoke) smoke=0 ;;
    *) echo "usage: $0 [--no-smoke]" >&2; exit 2 ;;
  esac
done

export QZ_WIN_CACHE=${QZ_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qz-windows}
jobs=$(nproc 2>/dev/null || echo 2)
version=$(sed -n 's/^project(qz VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "windows: no version in CMakeLists.txt" >&2; exit 1; }
start=$(date +%s)
elapsed() { echo "$(( $(date +%s) - start ))s"; }

windows/deps.sh

echo "windows: code generators and the Linux qzcli ($(elapsed))"
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$jobs" --target qz_embed qz_afm_metrics qzcli
tools=build-windows/host-tools
mkdir -p "$tools"
cp build/host/qz_embed build/output/qz_afm_metrics "$tools/"

echo "windows: qz.exe and qzcli.exe ($(elapsed))"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
# CLI11 is header only and the same for both systems: the cross-build takes Debian's copy.
mkdir -p "$QZ_WIN_CACHE/cli11/include"
rm -rf "$QZ_WIN_CACHE/cli11/include/CLI"
cp -r /usr/include/CLI "$QZ_WIN_CACHE/cli11/include/"
cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$root/windows/mingw-toolchain.cmake" \
      -DCMAKE_BUILD_TYPE=Release -DQZ_BUILD_TESTS=OFF -DQZ_BUILD_BENCH=OFF \
      -DQZ_WIN_CACHE="$QZ_WIN_CACHE" -DQZ_HOST_TOOLS_DIR="$root/$tools" "${launcher[@]}" >/dev/null
cmake --build build-windows -j"$jobs" --target qz qzcli

echo "windows: staging ($(elapsed))"
stage=build-windows/stage
rm -rf "$stage"
cmake --install build-windows --prefix "$stage" >/dev/null
x86_64-w64-mingw32-strip "$stage"/bin/qz.exe "$stage"/bin/qzcli.exe
mkdir -p "$stage/examples"
cp examples/demo.ska "$stage/examples/"

echo "windows: installer ($(elapsed))"
mkdir -p dist
setup=dist/QZ-$version-setup.exe
makensis -V2 -DVERSION="$version" -DSTAGE="$root/$stage" -DICON="$root/windows/qz.ico" -DOUTFILE="$root/$setup" windows/installer.nsi
echo "windows: $setup ($(du -h "$setup" | cut -f1), $(elapsed))"

if [ "$smoke" = 1 ]; then
  windows/smoke.sh "$setup" build/host/qzcli
  echo "windows: smoke test passed ($(elapsed))"
fi
