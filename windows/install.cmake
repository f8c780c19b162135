# The Windows installation beside bin/ (see CMakeLists.txt): the DLLs of Tcl, Tk and zlib next to
# the executables, and lib/ with the script libraries of Tcl and Tk, BWidget, Tktable and the
# interpreter's own packages (registry, dde), all from the dependency cache (windows/deps.sh).
# The interpreter finds lib/tcl8.6 from the executable's folder; lib/ is on its package path.
set(cache ${QZ_WIN_CACHE}/tcl)
if(NOT EXISTS ${cache}/bin/tcl86.dll)
  message(FATAL_ERROR "${cache}/bin/tcl86.dll is missing: run windows/deps.sh (QZ_WIN_CACHE)")
endif()
file(GLOB qz_windows_dlls ${cache}/bin/*.dll)
install(FILES ${qz_windows_dlls} DESTINATION bin)
install(DIRECTORY ${cache}/lib/ DESTINATION lib
        FILES_MATCHING PATTERN "*"
        PATTERN "*.a" EXCLUDE PATTERN "*.sh" EXCLUDE PATTERN "pkgconfig" EXCLUDE
        PATTERN "demos" EXCLUDE PATTERN "tclooConfig.sh" EXCLUDE)
