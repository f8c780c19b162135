#!/usr/bin/env bash
# Builds the Windows (x86_64, mingw-w64) libraries that QZ links and ships, once, into a cache
# folder outside the source tree:
#   Tcl/Tk 8.6      Debian's source packages, win/configure --host=x86_64-w64-mingw32
#   Tktable 2.10.8  the vendored source tarball (see VENDOR_DIR)
#   BWidget         the Tcl files of Debian's bwidget package
#   minizip         Debian's source package, as a static library with a pkg-config file
#   libharu         Debian's source package (the PDF back-end), as a static library, without PNG
#   libmicrohttpd   Debian's source package (the event server), as a static library without
#                   HTTPS, with its pkg-config file
#   libqrencode     Debian's source package (the QR codes of the access cards), as a static
#                   library without its command-line tool, with its pkg-config file
#   libcrypto       Debian's openssl source package, static, as libssh2's cryptography only
#   libssh2         Debian's source package (SFTP), static, on libcrypto
#   libcurl         Debian's curl source package (the live site's upload), static, TLS through
#                   Schannel (the system's own), SFTP through libssh2, with its pkg-config file
# zlib is Debian's libz-mingw-w64-dev. Every step leaves a stamp file; a second run does nothing.
# libssh2 and libcurl build with CMake (deps-toolchain.cmake, written below).
#
#   QZ_WIN_CACHE   the cache folder (default: ${XDG_CACHE_HOME:-~/.cache}/qz-windows)
#   QZ_VENDOR_DIR  folder of tk-table_2.10.8.orig.tar.gz (default: ../shared/vendor beside the
#                  source tree)
#   QZ_DEBIAN_MIRROR  the Debian mirror the source packages come from (default: the one apt uses)
# Result (also listed in $QZ_WIN_CACHE/READY):
#   tcl/bin      tcl86.dll tk86.dll zlib1.dll tclsh86.exe wish86.exe
#   tcl/lib      tcl8.6/ tk8.6/ tktable2.10/ bwidget/ and the import libraries
#   tcl/include  tcl.h tk.h ...
#   minizip/     include/minizip/*.h lib/libminizip.a lib/pkgconfig/minizip.pc
#   libharu/     include/hpdf*.h lib/libhpdf.a
#   microhttpd/  include/microhttpd.h lib/libmicrohttpd.a lib/pkgconfig/libmicrohttpd.pc
#   qrencode/    include/qrencode.h lib/libqrencode.a lib/pkgconfig/libqrencode.pc
#   openssl/     include/openssl/*.h lib/libcrypto.a (lib/libssl.a, linked by nothing)
#   libssh2/     include/libssh2*.h lib/libssh2.a
#   curl/        include/curl/*.h lib/libcurl.a lib/pkgconfig/libcurl.pc
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")

host=x86_64-w64-mingw32
cache=${QZ_WIN_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/qz-windows}
vendor=${QZ_VENDOR_DIR:-$(dirname "$source_dir")/shared/vendor}
jobs=$(nproc 2>/dev/null || echo 2)
tktable_tarball=tk-table_2.10.8.orig.tar.gz
tktable_sha256=6d23e4380fd98657a78cb50f2cc654b38fd12e57b29fd429e79992df13f065ed

mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
src=$cache/src
prefix=$cache/tcl
log=$cache/build.log
mkdir -p "$src" "$prefix"

say() { echo "windows deps: $*"; }
# Runs a build step with its output in the log; on failure shows the log's end.
step() {
  if ! "$@" >>"$log" 2>&1; then
    echo "windows deps: failed: $*" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
}
done_stamp() { [ -f "$cache/.stamp-$1" ]; }
stamp() { date -u +%FT%TZ >"$cache/.stamp-$1"; }

# Debian source packages through a private source list: the machine's own apt configuration is
# neither read for this nor changed.
mirror() {
  if [ -n "${QZ_DEBIAN_MIRROR:-}" ]; then echo "$QZ_DEBIAN_MIRROR"; return; fi
  local uri
  uri=$(grep -hsE '^(URIs:|deb )' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list \
          /etc/apt/sources.list 2>/dev/null \
        | grep -v security | grep -oE 'https?://[^ ]+/debian/?' | head -n1 || true)
  echo "${uri:-http://deb.debian.org/debian}"
}
apt_source() {
  local apt=$src/apt
  local opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
              -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
              -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")
  if [ ! -f "$apt/updated" ]; then
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts"
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $(mirror) $codename main" \
      >"$apt/sources.list"
    say "reading the source package list ($(mirror) $codename)"
    step apt-get "${opts[@]}" update
    touch "$apt/updated"
  fi
  (cd "$src" && step apt-get "${opts[@]}" source "$@")
}

# The configure scripts of Tcl, Tk and Tktable look for the cross tools by their prefixed names.
for tool in $host-gcc $host-windres $host-ar $host-ranlib; do
  command -v "$tool" >/dev/null || { echo "windows deps: $tool is missing (mingw-w64)" >&2; exit 1; }
done

if ! done_stamp tcl; then
  say "Tcl (log: $log)"
  [ -d "$(ls -d "$src"/tcl8.6-*/ 2>/dev/null | head -n1)" ] || apt_source tcl8.6
  tcl_src=$(ls -d "$src"/tcl8.6-*/ | head -n1)
  rm -rf "$src/build-tcl" && mkdir -p "$src/build-tcl"
  (cd "$src/build-tcl" && step "$tcl_src/win/configure" --host=$host --prefix="$prefix" --enable-64bit --enable-threads \
     && step make -j"$jobs" binaries libraries && step make install-binaries install-libraries)
  stamp tcl
fi
tcl_src=$(ls -d "$src"/tcl8.6-*/ | head -n1)

if ! done_stamp tk; then
  say "Tk"
  [ -d "$(ls -d "$src"/tk8.6-*/ 2>/dev/null | head -n1)" ] || apt_source tk8.6
  tk_src=$(ls -d "$src"/tk8.6-*/ | head -n1)
  rm -rf "$src/build-tk" && mkdir -p "$src/build-tk"
  (cd "$src/build-tk" && step "$tk_src/win/configure" --host=$host --prefix="$prefix" --enable-64bit --enable-threads \
        --with-tcl="$src/build-tcl" \
     && step make -j"$jobs" binaries libraries && step make install-binaries install-libraries)
  stamp tk
fi
tk_src=$(ls -d "$src"/tk8.6-*/ | head -n1)

if ! done_stamp tktable; then
  say "Tktable"
  tarball=$vendor/$tktable_tarball
  [ -f "$tarball" ] || { echo "windows deps: $tarball is missing (set QZ_VENDOR_DIR)" >&2; exit 1; }
  echo "$tktable_sha256  $tarball" | sha256sum -c --quiet - || { echo "windows deps: $tarball: wrong checksum" >&2; exit 1; }
  rm -rf "$src/tktable-2.10.8" && tar -xzf "$tarball" -C "$src"
  # The export macros need BUILD_Tktable, and the widget draws with GDI.
  (cd "$src/tktable-2.10.8" && step ./configure --host=$host --prefix="$prefix" --enable-64bit --enable-threads \
        --with-tcl="$prefix/lib" --with-tk="$prefix/lib" \
        --with-tclinclude="$prefix/include" --with-tkinclude="$prefix/include" \
        CPPFLAGS="-DBUILD_Tktable -I$tk_src/win -I$tk_src/generic -I$tk_src/xlib" LIBS=-lgdi32 \
     && step make -j"$jobs" binaries libraries && step make install-binaries install-libraries)
  # The generated index names the package "tktable", the library provides "Tktable".
  tkt=$prefix/lib/tktable2.10
  dll=$(cd "$tkt" && ls -- *.dll)
  [ -n "$dll" ] || { echo "windows deps: Tktable built no DLL" >&2; exit 1; }
  printf 'package ifneeded Tktable 2.10 [list load [file join $dir %s] Tktable]\n' "$dll" >"$tkt/pkgIndex.tcl"
  rm -f "$tkt/tktable.py"
  stamp tktable
fi

if ! done_stamp bwidget; then
  say "BWidget"
  bw=$(ls -d /usr/share/tcltk/bwidget*/ 2>/dev/null | head -n1)
  [ -n "$bw" ] || { echo "windows deps: BWidget's Tcl files are missing (install bwidget)" >&2; exit 1; }
  rm -rf "$prefix/lib/bwidget" && cp -rL "$bw" "$prefix/lib/bwidget"
  stamp bwidget
fi

if ! done_stamp minizip; then
  say "minizip"
  [ -d "$(ls -d "$src"/minizip-*/ 2>/dev/null | head -n1)" ] || apt_source minizip
  mz_src=$(ls -d "$src"/minizip-*/ | head -n1)
  mz=$cache/minizip
  rm -rf "$mz" "$src/build-minizip" && mkdir -p "$mz/include/minizip" "$mz/lib/pkgconfig" "$src/build-minizip"
  objs=()
  for f in ioapi zip unzip iowin32 mztools; do
    step $host-gcc -O2 -DNOCRYPT -I/usr/$host/include -c "$mz_src/$f.c" -o "$src/build-minizip/$f.o"
    objs+=("$src/build-minizip/$f.o")
  done
  step $host-ar rcs "$mz/lib/libminizip.a" "${objs[@]}"
  for h in ioapi zip unzip iowin32 mztools crypt; do cp "$mz_src/$h.h" "$mz/include/minizip/"; done
  version=$(cd "$mz_src" && dpkg-parsechangelog -S Version 2>/dev/null | sed 's/^[0-9]*://; s/-.*//' || echo 1.1)
  cat >"$mz/lib/pkgconfig/minizip.pc" <<EOF
prefix=$mz
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: minizip
Description: Zip manipulation library (mingw-w64 build)
Version: ${version:-1.1}
Requires.private: zlib
Libs: -L\${libdir} -lminizip -lz
Cflags: -I\${includedir} -I\${includedir}/minizip
EOF
  stamp minizip
fi

if ! done_stamp libharu; then
  say "libharu"
  [ -d "$(ls -d "$src"/libharu-*/ 2>/dev/null | head -n1)" ] || apt_source libharu
  hp_src=$(ls -d "$src"/libharu-*/ | head -n1)
  hp=$cache/libharu
  rm -rf "$hp" "$src/build-libharu" && mkdir -p "$hp/include" "$hp/lib" "$src/build-libharu"
  cp "$hp_src"/include/hpdf*.h "$hp/include/"
  # The configuration of this build: zlib (streams are compressed), no PNG images (the program
  # draws none into its PDF).
  cat >"$hp/include/hpdf_config.h" <<'EOF'
#ifndef _INCLUDE_HPDF_CONFIG_H
#define _INCLUDE_HPDF_CONFIG_H 1
#define LIBHPDF_HAVE_LIBZ 1
#define LIBHPDF_HAVE_NOPNGLIB 1
#define HPDF_NOPNGLIB 1
#define LIBHPDF_HAVE_STDLIB_H 1
#define LIBHPDF_HAVE_STRING_H 1
#define LIBHPDF_HAVE_STDINT_H 1
#define LIBHPDF_STDC_HEADERS 1
#endif
EOF
  objs=()
  for f in "$hp_src"/src/*.c; do
    o="$src/build-libharu/$(basename "$f" .c).o"
    step $host-gcc -O2 -I"$hp/include" -I/usr/$host/include -c "$f" -o "$o"
    objs+=("$o")
  done
  step $host-ar rcs "$hp/lib/libhpdf.a" "${objs[@]}"
  stamp libharu
fi

if ! done_stamp microhttpd; then
  say "libmicrohttpd"
  [ -d "$(ls -d "$src"/libmicrohttpd-*/ 2>/dev/null | head -n1)" ] || apt_source libmicrohttpd
  mh_src=$(ls -d "$src"/libmicrohttpd-*/ | head -n1)
  mh=$cache/microhttpd
  rm -rf "$mh" "$src/build-microhttpd" && mkdir -p "$src/build-microhttpd"
  # The server needs neither HTTPS (it serves the venue's own network), nor the library's
  # documentation, examples or tests. Static: nothing more to ship beside qz.exe.
  (cd "$src/build-microhttpd" && step "$mh_src/configure" --host=$host --prefix="$mh" --enable-static \
      --disable-shared --disable-https --disable-doc --disable-examples --disable-curl --without-gnutls \
      --disable-nls --disable-dauth --disable-bauth --disable-postprocessor)
  step make -C "$src/build-microhttpd/src/microhttpd" -j"$jobs"
  step make -C "$src/build-microhttpd/src/microhttpd" install
  step make -C "$src/build-microhttpd/src/include" install
  step make -C "$src/build-microhttpd" install-pkgconfigDATA
  stamp microhttpd
fi

if ! done_stamp qrencode; then
  say "libqrencode"
  [ -d "$(ls -d "$src"/qrencode-*/ 2>/dev/null | head -n1)" ] || apt_source qrencode
  qr_src=$(ls -d "$src"/qrencode-*/ | head -n1)
  qr=$cache/qrencode
  rm -rf "$qr" "$src/build-qrencode" && mkdir -p "$qr/include" "$qr/lib/pkgconfig" "$src/build-qrencode"
  # Compiled like minizip, file by file: the package's patches leave its autotools files newer
  # than configure, and make would want automake to regenerate them. The library only, without
  # the qrencode tool (qrenc.c); what its config.h would say is given on the command line.
  version=$(cd "$qr_src" && dpkg-parsechangelog -S Version 2>/dev/null | sed 's/^[0-9]*://; s/-.*//' || echo 4.1.1)
  version=${version:-4.1.1}
  IFS=. read -r major minor micro <<<"$version"
  objs=()
  for f in bitstream mask mmask mqrspec qrencode qrinput qrspec rsecc split; do
    step $host-gcc -O2 -DMAJOR_VERSION="${major:-4}" -DMINOR_VERSION="${minor:-1}" -DMICRO_VERSION="${micro:-1}" \
      -DVERSION="\"$version\"" -DSTATIC_IN_RELEASE=static -I/usr/$host/include \
      -c "$qr_src/$f.c" -o "$src/build-qrencode/$f.o"
    objs+=("$src/build-qrencode/$f.o")
  done
  step $host-ar rcs "$qr/lib/libqrencode.a" "${objs[@]}"
  cp "$qr_src/qrencode.h" "$qr/include/"
  cat >"$qr/lib/pkgconfig/libqrencode.pc" <<EOF
prefix=$qr
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libqrencode
Description: A QR Code encoding library (mingw-w64 build)
Version: $version
Libs: -L\${libdir} -lqrencode
Cflags: -I\${includedir}
EOF
  stamp qrencode
fi

# The CMake projects below (libssh2, libcurl) cross-build with this toolchain file: Windows
# headers and libraries from mingw-w64 and the cache, never the build machine's own.
deps_toolchain=$src/deps-toolchain.cmake
cat >"$deps_toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $cache/openssl $cache/libssh2)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF

if ! done_stamp openssl; then
  say "OpenSSL's libcrypto (for libssh2)"
  [ -d "$(ls -d "$src"/openssl-*/ 2>/dev/null | head -n1)" ] || apt_source openssl
  os_src=$(ls -d "$src"/openssl-*/ | head -n1)
  os=$cache/openssl
  rm -rf "$os" "$src/build-openssl" && mkdir -p "$src/build-openssl"
  # Only the cryptography of SSH: libssh2's own Windows back-end (CNG) has neither the ECDSA nor
  # the Ed25519 host keys nor the SHA-2 RSA signatures that current OpenSSH servers insist on.
  # TLS (HTTPS, FTPS) is Schannel's, in libcurl: libssl is built (libssh2's configuration looks
  # for it) but linked by nothing. Static, without loadable modules or engines; the configuration
  # folder is one only an administrator can write.
  (cd "$src/build-openssl" && step "$os_src/Configure" mingw64 --cross-compile-prefix=$host- \
      --prefix="$os" --libdir=lib "--openssldir=C:/Program Files/Common Files/SSL" \
      no-shared no-module no-engine no-dso no-legacy no-tests)
  step make -C "$src/build-openssl" -j"$jobs" build_libs
  step make -C "$src/build-openssl" install_dev
  rm -rf "$os/lib/pkgconfig" "$os/lib/cmake"
  stamp openssl
fi

if ! done_stamp libssh2; then
  say "libssh2"
  [ -d "$(ls -d "$src"/libssh2-*/ 2>/dev/null | head -n1)" ] || apt_source libssh2
  ssh_src=$(ls -d "$src"/libssh2-*/ | head -n1)
  ssh=$cache/libssh2
  rm -rf "$ssh" "$src/build-libssh2"
  step cmake -S "$ssh_src" -B "$src/build-libssh2" -DCMAKE_TOOLCHAIN_FILE="$deps_toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$ssh" -DCMAKE_INSTALL_LIBDIR=lib \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DCRYPTO_BACKEND=OpenSSL \
      -DOPENSSL_ROOT_DIR="$cache/openssl" -DOPENSSL_USE_STATIC_LIBS=ON -DENABLE_ZLIB_COMPRESSION=OFF
  step cmake --build "$src/build-libssh2" -j"$jobs"
  step cmake --install "$src/build-libssh2"
  rm -rf "$ssh/share"
  stamp libssh2
fi

if ! done_stamp curl; then
  say "libcurl"
  [ -d "$(ls -d "$src"/curl-*/ 2>/dev/null | head -n1)" ] || apt_source curl
  curl_src=$(ls -d "$src"/curl-*/ | head -n1)
  cu=$cache/curl
  rm -rf "$cu" "$src/build-curl"
  # Built with CMake: the package's patches rename the autotools library (its GnuTLS flavour).
  # TLS through Schannel, the system's own (its certificate store, no CA file); SFTP through
  # libssh2; host names in any script through the system's IDN functions (normaliz). No LDAP
  # (wldap32), no command-line tool, no manual.
  step cmake -S "$curl_src" -B "$src/build-curl" -DCMAKE_TOOLCHAIN_FILE="$deps_toolchain" \
      -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cu" -DCMAKE_INSTALL_LIBDIR=lib \
      -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF \
      -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=ON -DCURL_USE_LIBPSL=OFF \
      -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=ON -DCURL_ZLIB=OFF -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON \
      -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none
  for feature in USE_SCHANNEL USE_LIBSSH2; do
    grep -q "^#define $feature 1" "$src/build-curl/lib/curl_config.h" \
      || { echo "windows deps: libcurl was configured without $feature" >&2; exit 1; }
  done
  step cmake --build "$src/build-curl" -j"$jobs"
  step cmake --install "$src/build-curl"
  rm -rf "$cu/bin" "$cu/share" "$cu/lib/cmake"
  version=$(sed -n 's/^#define LIBCURL_VERSION "\([^"]*\)".*/\1/p' "$cu/include/curl/curlver.h")
  # Static: users define CURL_STATICLIB and link what libcurl, libssh2 and libcrypto call.
  cat >"$cu/lib/pkgconfig/libcurl.pc" <<EOF
prefix=$cu
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: libcurl
Description: Library to transfer files with ftp, http, etc. (mingw-w64 build, Schannel, libssh2)
Version: ${version:-7.88.1}
Libs: -L\${libdir} -lcurl -L$cache/libssh2/lib -lssh2 -L$cache/openssl/lib -lcrypto -lbcrypt -lcrypt32 -lsecur32 -lws2_32 -lnormaliz -ladvapi32 -luser32
Cflags: -I\${includedir} -DCURL_STATICLIB
EOF
  stamp curl
fi

# What is there, for the build and for anyone sharing the cache.
{
  echo "QZ Windows dependency cache (x86_64-w64-mingw32), built $(cat "$cache/.stamp-minizip")"
  echo "Tcl     $(basename "$tcl_src")   -> tcl/ (bin/tcl86.dll, lib/tcl8.6, include/tcl.h, lib/libtcl86.dll.a)"
  echo "Tk      $(basename "$tk_src")   -> tcl/ (bin/tk86.dll, lib/tk8.6, include/tk.h, lib/libtk86.dll.a)"
  echo "Tktable 2.10.8           -> tcl/lib/tktable2.10/ (package Tktable)"
  echo "BWidget $(basename "$(ls -d /usr/share/tcltk/bwidget*/ | head -n1)") -> tcl/lib/bwidget/"
  echo "minizip                  -> minizip/ (include/minizip, lib/libminizip.a, lib/pkgconfig/minizip.pc)"
  echo "libharu                  -> libharu/ (include/hpdf.h, lib/libhpdf.a)"
  echo "libmicrohttpd            -> microhttpd/ (include/microhttpd.h, lib/libmicrohttpd.a, lib/pkgconfig)"
  echo "libqrencode              -> qrencode/ (include/qrencode.h, lib/libqrencode.a, lib/pkgconfig)"
  echo "libcurl $(basename "$(ls -d "$src"/curl-*/ | head -n1)") -> curl/ (include/curl, lib/libcurl.a, lib/pkgconfig/libcurl.pc)"
  echo "libssh2 $(basename "$(ls -d "$src"/libssh2-*/ | head -n1)") -> libssh2/ (include/libssh2.h, lib/libssh2.a)"
  echo "libcrypto $(basename "$(ls -d "$src"/openssl-*/ | head -n1)") -> openssl/ (include/openssl, lib/libcrypto.a)"
  echo "zlib    libz-mingw-w64-dev -> /usr/$host (libz.a); tcl86.dll uses tcl/bin/zlib1.dll"
  echo
  echo "Files:"
  (cd "$cache" && find tcl/bin minizip libharu microhttpd/lib qrencode/lib curl/lib libssh2/lib openssl/lib -type f | sort; ls -d tcl/lib/*/ tcl/lib/*.a 2>/dev/null)
} >"$cache/READY"
say "ready in $cache"
