# qz_embed_text(<target> <input> <namespace> <name>)
# Compresses <input> with zlib at build time into a generated C++ source (an array of the
# compressed bytes with its size and the uncompressed length) and adds it to <target>.
function(qz_embed_text target input namespace name)
  if(NOT TARGET qz_embed)
    if(CMAKE_CROSSCOMPILING)
      qz_host_tool(qz_embed)
    else()
      add_executable(qz_embed ${CMAKE_SOURCE_DIR}/host/tools/embed.cpp)
      target_link_libraries(qz_embed PRIVATE ZLIB::ZLIB)
    endif()
  endif()
  set(output ${CMAKE_BINARY_DIR}/generated/${name}_data.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
    COMMAND qz_embed ${input} ${output} ${namespace} ${name}
    DEPENDS qz_embed ${input}
    COMMENT "Compressing ${input}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# qz_host_tool(<name>): when cross-compiling, a build tool cannot be built for the target and run
# here; it is taken from a native build of this project instead (QZ_HOST_TOOLS_DIR, the folder of
# that build's qz_embed and qz_afm_metrics).
function(qz_host_tool name)
  set(QZ_HOST_TOOLS_DIR "" CACHE PATH "Folder of the native build tools when cross-compiling")
  if(NOT EXISTS ${QZ_HOST_TOOLS_DIR}/${name})
    message(FATAL_ERROR "Cross-compiling needs the native build tool ${name}: build it on this machine "
                        "(target ${name}) and give its folder as QZ_HOST_TOOLS_DIR")
  endif()
  add_executable(${name} IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${QZ_HOST_TOOLS_DIR}/${name})
endfunction()
