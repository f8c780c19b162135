#!/usr/bin/env bash
# Smoke test of the Windows installer under Wine and Xvfb, against the Linux build.
#   windows/smoke.sh dist/QZ-<version>-setup.exe build/host/qzcli
# In a fresh Wine prefix (removed afterwards):
#  1. silent installation (/S): files, Start menu shortcut, .ska association, uninstall entry;
#  2. qzcli.exe check, results --json, resave over an existing file and to a path written with
#     backslashes, publish: each output equal to the Linux qzcli's on the same input, byte for
#     byte, after the one change the platform makes (see `same` below);
#  3. qz.exe examples\demo.ska started from the installation folder (not bin\): its window
#     appears; a screenshot goes to $QZ_WIN_SCREENSHOT (default
#     build-windows/smoke/qz-windows.png);
#  4. silent uninstallation: the files, shortcut and registry entries of step 1 are gone and no
#     file is left in the prefix that was not there before the installation.
# Every check prints "ok" or "FAIL"; the exit status is 1 when any failed.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 SETUP.exe LINUX_QZCLI" >&2
  exit 2
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
setup=$(realpath "$1")
linux_qzcli=$(realpath "$2")
cd "$(dirname "$0")/.."
root=$(pwd)
demo=$root/examples/demo.ska
out=$root/build-windows/smoke
screenshot=${QZ_WIN_SCREENSHOT:-$out/qz-windows.png}
rm -rf "$out" && mkdir -p "$out/linux"

# A prefix of our own: nothing of the user's Wine set-up is read or changed. Wine neither offers
# to install its .NET and HTML engines nor writes menu entries and file associations into the
# Linux desktop.
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/qz-wine.XXXXXX)
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

failures=0
pass() { echo "  ok    $*"; }
fail() { echo "  FAIL  $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }
# The Windows program's console output has CR LF line ends (the C runtime's text mode on a
# standard stream); that is the only difference the platform makes. Files are compared as they
# are.
same_output() { cmp -s <(tr -d '\r' <"$1") "$2"; }
winrun() { timeout 120 wine "$@"; }

echo "smoke: Wine prefix"
wineboot -i >/dev/null 2>&1
wineserver -w
drive=$WINEPREFIX/drive_c
snapshot() { (cd "$drive" && find . \( -path './users/*/Temp' -o -path './windows' \) -prune -o -print | sort); }
snapshot >"$out/files-before"

echo "smoke: silent installation"
winrun "$setup" /S
wineserver -w
inst=$(find "$drive/users" -path '*/AppData/Local/Programs/QZ' -type d | head -n1)
if [ -z "$inst" ]; then
  fail "installed into %LOCALAPPDATA%\\Programs\\QZ"
  exit 1
fi
pass "installed into ${inst#$drive/}"
for f in bin/qz.exe bin/qzcli.exe bin/tcl86.dll bin/tk86.dll bin/data/IDSF.skt bin/html/skating.css \
         lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl lib/bwidget/pkgIndex.tcl lib/tktable2.10/pkgIndex.tcl \
         examples/demo.ska uninstall.exe; do
  [ -f "$inst/$f" ] || fail "installed file $f"
done
pass "installed files"
shortcut=$(find "$drive/users" -path '*/Start Menu/Programs/QZ.lnk' | head -n1)
check "Start menu shortcut" test -n "$shortcut"
reg_value() { winrun reg query "$1" /ve 2>/dev/null | tr -d '\r' | grep -i 'REG_SZ' | sed 's/.*REG_SZ[[:space:]]*//'; }
check ".ska association" test "$(reg_value 'HKCU\Software\Classes\.ska')" = QZ.Event
open_command=$(reg_value 'HKCU\Software\Classes\QZ.Event\shell\open\command')
check ".ska opens with qz.exe ($open_command)" grep -q 'bin\\qz.exe" "%1"' <<<"$open_command"
check "entry in the installed programs" \
  sh -c "wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QZ' >/dev/null 2>&1"

echo "smoke: qzcli.exe against the Linux qzcli"
work=$drive/qzsmoke
mkdir -p "$work/sub folder" "$out/linux/sub"
cp "$demo" "$work/demo.ska"
cp "$demo" "$out/linux/demo.ska"
qzcli=$inst/bin/qzcli.exe
# Both run in a folder holding demo.ska and are given the same relative names.
(cd "$out/linux" && "$linux_qzcli" check demo.ska >check.txt && "$linux_qzcli" results demo.ska --json >results.json \
   && cp demo.ska over.ska && "$linux_qzcli" resave demo.ska over.ska && "$linux_qzcli" resave demo.ska sub/back.ska \
   && "$linux_qzcli" publish demo.ska web >publish.txt)
cd "$work"
winrun "$qzcli" check demo.ska >check.txt
check "check" same_output check.txt "$out/linux/check.txt"
winrun "$qzcli" check 'C:\qzsmoke\demo.ska' >check-full.txt
check "check with a full Windows path" grep -q '^C:\\qzsmoke\\demo.ska: ok' check-full.txt
winrun "$qzcli" results demo.ska --json >results.json
check "results --json" same_output results.json "$out/linux/results.json"
cp demo.ska over.ska
winrun "$qzcli" resave demo.ska over.ska
check "resave over an existing file" cmp -s over.ska "$out/linux/over.ska"
winrun "$qzcli" resave demo.ska 'C:\qzsmoke\sub folder\back.ska'
check "resave to a path with backslashes" cmp -s "sub folder/back.ska" "$out/linux/sub/back.ska"
check "resave left no temporary file" test "$(ls "sub folder")" = back.ska
winrun "$qzcli" publish demo.ska web >publish.txt
# The report names the site's absolute folder: C:/qzsmoke/web here, the Linux folder there.
sed "s#$out/linux/#C:/qzsmoke/#" "$out/linux/publish.txt" >"$out/linux/publish-as-windows.txt"
check "publish: report" same_output publish.txt "$out/linux/publish-as-windows.txt"
check "publish: the same files" diff -r -q -x site.zip web "$out/linux/web"
# The archive's entries carry the time they were written: compare names and contents.
mkdir -p "$out/zip-windows" "$out/zip-linux"
unzip -q web/site.zip -d "$out/zip-windows"
unzip -q "$out/linux/web/site.zip" -d "$out/zip-linux"
check "publish: archive entries and contents" diff -r -q "$out/zip-windows" "$out/zip-linux"
cd "$root"

echo "smoke: qz.exe examples\\demo.ska"
(cd "$inst" && exec wine bin/qz.exe 'examples\demo.ska' >"$out/qz.log" 2>&1) &
window=""
for _ in $(seq 1 60); do
  sleep 1
  window=$(xwininfo -root -tree 2>/dev/null | grep -E '"QZ' | head -n1 | awk '{print $1}') || true
  [ -n "$window" ] && break
done
if [ -n "$window" ]; then
  sleep 3   # the start screen and the event's tree are drawn
  mkdir -p "$(dirname "$screenshot")"
  import -window "$window" "$screenshot"
  pass "qz.exe window ($(xwininfo -root -tree | grep -E '"QZ' | head -n1 | sed 's/^ *//'))"
else
  fail "qz.exe window"
  cat "$out/qz.log"
fi
wineserver -k >/dev/null 2>&1 || true
wineserver -w
wineboot -i >/dev/null 2>&1 || true   # a server for the uninstallation

echo "smoke: silent uninstallation"
rm -rf "$work"
winrun "$inst/uninstall.exe" /S
wineserver -w
sleep 2   # the uninstaller finishes from a copy of itself in the temporary folder
wineserver -w
check "installation folder removed" test ! -e "$inst"
check "shortcut removed" test ! -e "$shortcut"
check ".ska association removed" sh -c "! wine reg query 'HKCU\\Software\\Classes\\.ska' >/dev/null 2>&1"
check "QZ.Event removed" sh -c "! wine reg query 'HKCU\\Software\\Classes\\QZ.Event' >/dev/null 2>&1"
check "installed programs entry removed" \
  sh -c "! wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QZ' >/dev/null 2>&1"
snapshot >"$out/files-after"
if diff "$out/files-before" "$out/files-after" >"$out/files-left"; then
  pass "no file left behind"
else
  fail "files left behind:"; cat "$out/files-left"
fi

if [ "$failures" -gt 0 ]; then
  echo "smoke: $failures check(s) failed"
  exit 1
fi
echo "smoke: all checks passed"
