# qz_embed_text(<target> <input> <namespace> <name>)
# Compresses <input> with zlib at build time into a generated C++ source (an array of the
# compressed bytes with its size and the uncompressed length) and adds it to <target>.
function(qz_embed_text target input namespace name)
  if(NOT TARGET qz_embed)
    add_executable(qz_embed ${CMAKE_SOURCE_DIR}/host/tools/embed.cpp)
    target_link_libraries(qz_embed PRIVATE ZLIB::ZLIB)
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
