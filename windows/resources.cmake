# qz_windows_resources(<target> <name> <description>): icon, version information and manifest
# (windows/app.rc.in, windows/app.manifest.in) compiled into a Windows executable.
function(qz_windows_resources target name description)
  set(QZ_RES_NAME ${name})
  set(QZ_RES_DESCRIPTION ${description})
  set(QZ_RES_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  set(QZ_RES_VERSION_COMMAS ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  set(QZ_RES_ICON ${CMAKE_SOURCE_DIR}/windows/qz.ico)
  set(dir ${CMAKE_BINARY_DIR}/generated/windows)
  set(QZ_RES_MANIFEST ${dir}/${name}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/windows/app.manifest.in ${dir}/${name}.manifest @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/windows/app.rc.in ${dir}/${name}.rc @ONLY)
  target_sources(${target} PRIVATE ${dir}/${name}.rc)
  set_source_files_properties(${dir}/${name}.rc PROPERTIES
    OBJECT_DEPENDS "${CMAKE_SOURCE_DIR}/windows/qz.ico;${dir}/${name}.manifest")
endfunction()
