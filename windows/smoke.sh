#!/usr/bin/env bash
# Smoke test of the Windows installer under Wine and Xvfb, against the Linux build.
#   windows/smoke.sh dist/QZ-<version>-setup.exe build/host/qzcli
# In a fresh Wine prefix (removed afterwards), with a print server of its own (below):
#  1. silent installation (/S): files, Start menu shortcut, .ska association, uninstall entry;
#  2. qzcli.exe check, results --json, resave over an existing file and to a path written with
#     backslashes, publish: each output equal to the Linux qzcli's on the same input, byte for
#     byte, after the one change the platform makes (see `same` below); publish --upload into a
#     folder (file://) and over SFTP to an OpenSSH server of its own on loopback;
#  3. qzcli.exe print through the Windows printer layer to the default printer, into a file: the
#     PostScript of Wine's printer driver holds the pages of the Linux print of the same job
#     (`same_pages`); an unknown printer is refused; then qzcli.exe print access and qzcli.exe
#     serve: one adjudicator's sheet sent over HTTP is received, saved into the event and
#     journalled;
#  4. qz.exe examples\demo.ska started from the installation folder (not bin\): its window
#     appears; a screenshot goes to $QZ_WIN_SCREENSHOT (default
#     build-windows/smoke/qz-windows.png). Then the window's print path: Ctrl+P, OK, Print in the
#     preview, the system's print dialog (screenshot build-windows/smoke/print-dialog.png), OK:
#     the job the print server receives holds the page of the Linux print;
#  5. silent uninstallation: the program's files, shortcut and registry entries of step 1 are
#     gone and the user's settings and names database in bin\ are kept; a new installation keeps
#     them too; a silent uninstallation with /PURGE removes them, and then no file is left in the
#     prefix that was not there before the installation.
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
# Wine takes its printers from CUPS. The smoke test runs a print server of its own: its
# configuration, spool and socket in a temporary folder (CUPS_SERVER points Wine's and lpadmin's
# client library there), one queue `qzsmoke` that discards what it prints and keeps each job's
# document in the spool folder. The machine's own printing set-up is neither read nor changed.
cups=$(mktemp -d /tmp/qz-cups.XXXXXX)
export CUPS_SERVER=$cups/socket
cupsd_pid=""
start_print_server() {
  mkdir -p "$cups/spool" "$cups/cache" "$cups/state" "$cups/log" "$cups/tmp"
  chmod 1777 "$cups/tmp"
  {
    echo "ServerRoot $cups"
    echo "RequestRoot $cups/spool"
    echo "CacheDir $cups/cache"
    echo "StateDir $cups/state"
    echo "TempDir $cups/tmp"
    echo "ErrorLog $cups/log/error_log"
    echo "AccessLog $cups/log/access_log"
    echo "PageLog $cups/log/page_log"
    if [ "$(id -u)" -ne 0 ]; then echo "User $(id -un)"; echo "Group $(id -gn)"; fi
  } >"$cups/cups-files.conf"
  cat >"$cups/cupsd.conf" <<CONF
Listen $CUPS_SERVER
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" >"$cups/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  for _ in $(seq 1 50); do [ -S "$CUPS_SERVER" ] && break; sleep 0.2; done
  lpadmin -p qzsmoke -E -v file:///dev/null -D "QZ smoke test" 2>/dev/null && lpadmin -d qzsmoke
}
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  if [ -n "$cupsd_pid" ]; then kill "$cupsd_pid" 2>/dev/null || true; wait "$cupsd_pid" 2>/dev/null || true; fi
  rm -rf "$cups"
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
# await WHAT SECONDS COMMAND...: runs COMMAND every half second until it succeeds, at most SECONDS
# (generous: Wine on a loaded machine is slow); says which step gave up otherwise. Every step
# waits for what it needs this way instead of sleeping a fixed time.
await() {
  local what=$1 seconds=$2 i
  shift 2
  for i in $(seq 1 $((seconds * 2))); do
    "$@" && return 0
    sleep 0.5
  done
  echo "        gave up after ${seconds} s waiting for $what" >&2
  return 1
}
winrun() { timeout 120 wine "$@"; }
# same_pages WINDOWS.ps LINUX.ps: the PostScript that Wine's printer driver wrote for a job holds
# the pages of the Linux print of the same job: as many pages; on each page the same characters
# (Ghostscript's text of the page, blanks left out, in any order: the driver writes a blank as a
# no-break space and a hyphen as a soft one); and the same picture: both rendered at 40 dpi in
# grey, the edge where only the Linux print draws the page frame cut off, blurred, and compared by
# their root mean square difference, which is about 0.02 for the same page (the printer's faces
# differ slightly) and 0.09 or more for two different pages of the demo.
characters() {
  LC_ALL=C sed 's/\xc2\xad/-/g; s/\xc2\xa0//g' "$1" | LC_ALL=C tr -d ' \t\r\n' | LC_ALL=C grep -o . | LC_ALL=C sort | tr -d '\n'
}
same_pages() {
  local win=$1 linux=$2 dir n i side difference status=0
  dir=$(mktemp -d "$out/pages.XXXXXX")
  if ! head -c 11 "$win" | grep -q '^%!PS-Adobe'; then echo "        not PostScript: $win"; return 1; fi
  n=$(grep -c '^%%Page:' "$linux")
  if [ "$(grep -c '^%%Page:' "$win")" != "$n" ]; then
    echo "        $(grep -c '^%%Page:' "$win") pages instead of $n"; return 1
  fi
  for side in "w:$win" "l:$linux"; do
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile="$dir/${side%%:*}-%d.txt" "${side#*:}"
    gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=pnggray -r40 -sOutputFile="$dir/${side%%:*}-%d.png" "${side#*:}"
  done
  mogrify -shave 4x4 -blur 0x3 "$dir"/*.png
  for i in $(seq 1 "$n"); do
    if [ "$(characters "$dir/w-$i.txt")" != "$(characters "$dir/l-$i.txt")" ]; then
      echo "        page $i: other characters"; status=1
    fi
    difference=$(compare -metric RMSE "$dir/w-$i.png" "$dir/l-$i.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
    if ! awk -v d="$difference" 'BEGIN { exit !(d + 0 < 0.05) }'; then
      echo "        page $i: another picture (difference $difference)"; status=1
    fi
  done
  rm -rf "$dir"
  return $status
}

echo "smoke: print server and Wine prefix"
start_print_server
check "print server with the queue qzsmoke" sh -c 'lpstat -p qzsmoke >/dev/null 2>&1'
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
   && "$linux_qzcli" publish demo.ska web >publish.txt && "$linux_qzcli" print demo.ska all -o all.ps >/dev/null \
   && "$linux_qzcli" print demo.ska event:competitions -o competitions.ps >/dev/null)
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

echo "smoke: qzcli.exe publish --upload (into a folder, over SFTP)"
winrun "$qzcli" publish demo.ska web-share --upload 'file:///C:/qzsmoke/share/' >upload-file.txt 2>&1 || true
check "upload into a folder ($(tr -d '\r' <upload-file.txt | tail -n1))" diff -r -q share web-share
# SFTP (libcurl, libssh2 and its libcrypto) against an OpenSSH server of the test's own on
# loopback: its own host key, the test's key as the login, the remote folder made on the way.
if [ -x /usr/sbin/sshd ]; then
  ssh_dir=$(mktemp -d "$out/ssh.XXXXXX")
  ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/host"
  ssh-keygen -q -t ed25519 -N '' -f "$ssh_dir/user"
  cp "$ssh_dir/user.pub" "$ssh_dir/authorized_keys"
  ssh_port=$((43000 + $$ % 2000))
  cat >"$ssh_dir/sshd_config" <<EOF
Port $ssh_port
ListenAddress 127.0.0.1
HostKey $ssh_dir/host
PidFile $ssh_dir/sshd.pid
AuthorizedKeysFile $ssh_dir/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PubkeyAuthentication yes
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
EOF
  [ "$(id -u)" -ne 0 ] || mkdir -p /run/sshd
  /usr/sbin/sshd -f "$ssh_dir/sshd_config" -E "$ssh_dir/log"
  fingerprint=$(ssh-keygen -l -E sha256 -f "$ssh_dir/host.pub" | awk '{print $2}')
  key_file="Z:$(tr / '\\' <<<"$ssh_dir/user")"
  remote=$ssh_dir/remote/open
  winrun "$qzcli" publish demo.ska web-sftp --upload "sftp://127.0.0.1:$ssh_port$remote/" --user "$(id -un)" \
    --host-key "$fingerprint" --key-file "$key_file" >upload-sftp.txt 2>&1 || true
  check "upload over SFTP ($(tr -d '\r' <upload-sftp.txt | tail -n1))" diff -r -q "$remote" web-sftp
  other=$(ssh-keygen -l -E sha256 -f "$ssh_dir/user.pub" | awk '{print $2}')
  if winrun "$qzcli" publish demo.ska web-sftp --upload "sftp://127.0.0.1:$ssh_port$ssh_dir/elsewhere/" \
       --user "$(id -un)" --host-key "$other" --key-file "$key_file" >upload-other.txt 2>&1; then
    fail "a server with another host key is refused"
  else
    check "a server with another host key is refused ($(tr -d '\r' <upload-other.txt | tail -n1))" \
      test ! -e "$ssh_dir/elsewhere"
  fi
  kill "$(cat "$ssh_dir/sshd.pid")" 2>/dev/null || true
else
  fail "upload over SFTP: no OpenSSH server (/usr/sbin/sshd) to upload to"
fi

echo "smoke: qzcli.exe print to the default printer, into a file"
winrun "$qzcli" print demo.ska all --printer "" -o 'C:\qzsmoke\all.prn' >print.txt 2>&1 || true
check "print all ($(tr -d '\r' <print.txt))" test -s all.prn
check "the file holds the pages of the Linux print" same_pages all.prn "$out/linux/all.ps"
if winrun "$qzcli" print demo.ska all --printer 'No such printer' -o 'C:\qzsmoke\none.prn' >none.txt 2>&1; then
  fail "an unknown printer is refused"
else
  check "an unknown printer is refused ($(tr -d '\r' <none.txt))" test ! -e none.prn
fi

echo "smoke: qzcli.exe serve receives one sheet from a phone"
cp "$root/tests/server/fixtures/marking.ska" marking.ska
winrun "$qzcli" print marking.ska access -o 'C:\qzsmoke\cards.ps' >cards.txt 2>&1 || true
check "access cards printed, the codes beside the event" test -s marking.access
token=$(tr -d '\r' <marking.access | awk '$1 == "A" && $3 == "valid" { print $2 }')
(exec wine "$qzcli" serve marking.ska --port 18093 >serve.txt 2>&1) &
serve_pid=$!
# Adjudicator A crosses five couples of the semi-final's Waltz (22 is prequalified: six).
sheet='{"competition":"folder1","round":"semi","dance":"Waltz","marks":[["11",1],["12",1],["13",1],["14",1],["15",1],["16",0],["17",0],["18",0],["19",0],["20",0],["21",0]]}'
answer=$(python3 - "$token" "$sheet" <<'PY'
import sys, time, urllib.request, urllib.error
for attempt in range(60):
    req = urllib.request.Request("http://127.0.0.1:18093/api/judge/sheet", data=sys.argv[2].encode(),
                                 headers={"Authorization": "Bearer " + sys.argv[1]})
    try:
        print(urllib.request.urlopen(req, timeout=5).read().decode()); break
    except urllib.error.HTTPError as e:
        print(e.code, e.read().decode()); break
    except OSError:
        time.sleep(1)  # Wine still starting the server
PY
)
check "the sheet is received ($answer)" sh -c 'case "$1" in *received*) true ;; *) false ;; esac' - "$answer"
sleep 2  # the event is saved half a second after a received sheet
check "the saved event holds the adjudicator's crosses" grep -q 'notes:semi:11:Waltz {1 0 0}' marking.ska
check "the journal holds the sheet" grep -q '"accepted"' marking.journal
winrun taskkill /f /im qzcli.exe >/dev/null 2>&1 || true
kill "$serve_pid" 2>/dev/null || true
wait "$serve_pid" 2>/dev/null || true
cd "$root"

echo "smoke: qz.exe examples\\demo.ska"
(cd "$inst" && exec wine bin/qz.exe 'examples\demo.ska' >"$out/qz.log" 2>&1) &
# The id of the first window whose title matches the pattern, once it is on the screen.
window_id() {
  local id
  id=$(xwininfo -root -tree 2>/dev/null | grep -E "^ +0x[0-9a-f]+ \"$1\":" | head -n1 | awk '{print $1}') || true
  [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && echo "$id"
}
# A window is drawn once two pictures of it taken half a second apart are the same (the start
# screen, the event's tree, a dialog's fields).
drawn() {
  local a b
  a=$(import -window "$1" png:- 2>/dev/null | md5sum) || return 1
  sleep 0.5
  b=$(import -window "$1" png:- 2>/dev/null | md5sum) || return 1
  [ "$a" = "$b" ]
}
window=""
# The title names the event once it is read; then the tree is drawn.
find_main() { window=$(window_id 'QZ[^"]*\[demo\.ska\]'); [ -n "$window" ]; }
if await "the window of qz.exe" 180 find_main && await "the window of qz.exe to be drawn" 60 drawn "$window"; then
  mkdir -p "$(dirname "$screenshot")"
  import -window "$window" "$screenshot"
  pass "qz.exe window ($(xwininfo -root -tree | grep -E '"QZ' | head -n1 | sed 's/^ *//'))"
else
  fail "qz.exe window"
  cat "$out/qz.log"
fi

echo "smoke: printing from qz.exe"
# A key sent to a window once it is drawn (xdotool's complaint about the focus of a display
# without a window manager is left out).
xkey() { await "the window $1 to be drawn before $2" 60 drawn "$1" && xdotool key --window "$1" "$2" 2>/dev/null; }
window_exists() { xwininfo -id "$1" >/dev/null 2>&1; }
# open WINDOW KEY TITLE: the key on the window opens the window of that title (its id on
# stdout). A key the window took before it was ready to act on it is sent again, while that
# window is still there and the new one has not appeared (three times at most); says which
# step failed otherwise.
open_by_key() {
  local id=""
  found() { id=$(window_id "$1"); [ -n "$id" ]; }
  for _ in 1 2 3; do
    xkey "$1" "$2" || break
    # Long enough for a job of many pages composed by a slow machine before it is sent again.
    if await "the window \"$3\" after $2" 120 found "$3"; then
      await "the window \"$3\" to be drawn" 60 drawn "$id" || true
      echo "$id"
      return 0
    fi
    window_exists "$1" || break
  done
  echo "        no window \"$3\" after $2" >&2
  return 1
}
job=""
if [ -n "$window" ] && dialog=$(open_by_key "$window" ctrl+p Printing) \
   && preview=$(open_by_key "$dialog" Return preview) && system_dialog=$(open_by_key "$preview" p Print); then
  import -window "$system_dialog" "$out/print-dialog.png"
  pass "the system's print dialog ($(xwininfo -root -tree | grep -E "^ +$system_dialog " | sed 's/^ *//'))"
  xkey "$system_dialog" Return || true
  received() {
    job=$(find "$cups/spool" -name 'd*-001' 2>/dev/null | head -n1)
    [ -n "$job" ] && lpstat -W completed -o qzsmoke 2>/dev/null | grep -q .
  }
  await "the print server to complete the job" 180 received || true
  check "the print server received the job" test -n "$job"
  if [ -n "$job" ]; then
    check "the job holds the page of the Linux print" same_pages "$job" "$out/linux/competitions.ps"
  fi
else
  fail "Ctrl+P, OK, Print: the system's print dialog"
  import -window root "$out/print-failed.png"
fi
wineserver -k >/dev/null 2>&1 || true
wineserver -w
# What the window's session wrote beside the demo is the user's by the uninstaller's rule (an
# automatic copy after five minutes of a slow run, a backup): it goes here, so that the
# uninstallation below is checked on the installation alone, whatever happened above.
rm -f "$inst/examples/demo.autosave.ska" "$inst/examples/demo.bak.ska" "$inst"/examples/demo.save*.ska
wineboot -i >/dev/null 2>&1 || true   # a server for the uninstallation

# The uninstaller finishes from a copy of itself in the temporary folder: it is done once it
# has removed uninstall.exe and every Wine process has ended.
uninstall() {
  winrun "$inst/uninstall.exe" "$@" || true
  uninstalled() { test ! -e "$inst/uninstall.exe" && wineserver -w; }
  await "the uninstaller ($*) to finish" 180 uninstalled || true
  wineserver -w
}
echo "smoke: silent uninstallation"
rm -rf "$work"
# The user's own files beside the program: a names database and settings.
printf 'names database of the smoke test\n' >"$inst/bin/qz.db"
printf 'settings of the smoke test\n' >"$inst/bin/qz.pref"
cp "$inst/bin/qz.db" "$inst/bin/qz.pref" "$out/"
kept() { cmp -s "$inst/bin/qz.db" "$out/qz.db" && cmp -s "$inst/bin/qz.pref" "$out/qz.pref"; }
program_removed() {
  test ! -e "$inst/bin/qz.exe" && test ! -e "$inst/bin/data" && test ! -e "$inst/lib" && test ! -e "$inst/examples" \
    && test ! -e "$inst/uninstall.exe" && test "$(ls "$inst/bin" | tr '\n' ' ')" = "qz.db qz.pref "
}
uninstall /S
check "program files removed, nothing else" program_removed
check "settings and names database kept" kept
check "shortcut removed" test ! -e "$shortcut"
check ".ska association removed" sh -c "! wine reg query 'HKCU\\Software\\Classes\\.ska' >/dev/null 2>&1"
check "QZ.Event removed" sh -c "! wine reg query 'HKCU\\Software\\Classes\\QZ.Event' >/dev/null 2>&1"
check "installed programs entry removed" \
  sh -c "! wine reg query 'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QZ' >/dev/null 2>&1"

echo "smoke: installation over the kept files, then uninstallation with /PURGE"
winrun "$setup" /S
wineserver -w
installed() { test -f "$inst/uninstall.exe"; }
await "the installation to finish" 180 installed || true
check "installed again" test -f "$inst/bin/qz.exe"
check "settings and names database unchanged" kept
uninstall /S /PURGE
check "installation folder removed" test ! -e "$inst"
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
