# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model), against the
# libraries that windows/deps.sh puts into the dependency cache.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=windows/mingw-toolchain.cmake \
#         -DQZ_HOST_TOOLS_DIR=<folder of the Linux build's qz_embed and qz_afm_metrics>
# The cache folder is QZ_WIN_CACHE (environment or -D), as for windows/deps.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QZ_MINGW_TRIPLET x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${QZ_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QZ_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QZ_MINGW_TRIPLET}-windres)

if(NOT QZ_WIN_CACHE)
  if(DEFINED ENV{QZ_WIN_CACHE})
    set(QZ_WIN_CACHE $ENV{QZ_WIN_CACHE})
  elseif(DEFINED ENV{XDG_CACHE_HOME})
    set(QZ_WIN_CACHE $ENV{XDG_CACHE_HOME}/qz-windows)
  else()
    set(QZ_WIN_CACHE $ENV{HOME}/.cache/qz-windows)
  endif()
endif()
set(QZ_WIN_CACHE ${QZ_WIN_CACHE} CACHE PATH "Windows dependency cache (windows/deps.sh)")
# try_compile projects read this file again: hand the folder on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QZ_WIN_CACHE)

# libssh2 and openssl: the libraries libcurl.pc names, found there by pkg-config's import.
# cli11: the header-only argument parser of qzcli, copied there from the build machine by
# windows/build.sh (the build machine's own /usr/include is never searched by the cross compiler).
set(CMAKE_FIND_ROOT_PATH /usr/${QZ_MINGW_TRIPLET} ${QZ_WIN_CACHE}/tcl ${QZ_WIN_CACHE}/minizip
    ${QZ_WIN_CACHE}/libharu ${QZ_WIN_CACHE}/microhttpd ${QZ_WIN_CACHE}/qrencode ${QZ_WIN_CACHE}/curl
    ${QZ_WIN_CACHE}/libssh2 ${QZ_WIN_CACHE}/openssl ${QZ_WIN_CACHE}/cli11)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static zlib for our own code (the zlib1.dll beside tcl86.dll is the interpreter's).
set(ZLIB_LIBRARY /usr/${QZ_MINGW_TRIPLET}/lib/libz.a CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR /usr/${QZ_MINGW_TRIPLET}/include CACHE PATH "")

# pkg-config sees only the Windows libraries (minizip, libmicrohttpd, libqrencode and libcurl
# from the cache, zlib from mingw-w64).
set(ENV{PKG_CONFIG_LIBDIR} ${QZ_WIN_CACHE}/minizip/lib/pkgconfig:${QZ_WIN_CACHE}/microhttpd/lib/pkgconfig:${QZ_WIN_CACHE}/qrencode/lib/pkgconfig:${QZ_WIN_CACHE}/curl/lib/pkgconfig:/usr/${QZ_MINGW_TRIPLET}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Tcl and Tk from the cache (their import libraries; the DLLs ship beside the program).
if(EXISTS ${QZ_WIN_CACHE}/tcl/include/tk.h)
  set(TCL_INCLUDE_PATH ${QZ_WIN_CACHE}/tcl/include CACHE PATH "")
  set(TK_INCLUDE_PATH ${QZ_WIN_CACHE}/tcl/include CACHE PATH "")
  file(GLOB _qz_tcl_lib ${QZ_WIN_CACHE}/tcl/lib/libtcl86*.a)
  file(GLOB _qz_tk_lib ${QZ_WIN_CACHE}/tcl/lib/libtk86*.a)
  list(FILTER _qz_tcl_lib EXCLUDE REGEX "stub")
  list(FILTER _qz_tk_lib EXCLUDE REGEX "stub")
  if(_qz_tcl_lib AND _qz_tk_lib)
    list(GET _qz_tcl_lib 0 _qz_tcl_lib)
    list(GET _qz_tk_lib 0 _qz_tk_lib)
    set(TCL_LIBRARY ${_qz_tcl_lib} CACHE FILEPATH "")
    set(TK_LIBRARY ${_qz_tk_lib} CACHE FILEPATH "")
  endif()
endif()

# One self-contained executable each: the C and C++ runtimes and the thread library linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
