# Embeds files as constant byte arrays in a C++ source generated in the build folder.
#
#   corvane_embed(OUTPUT <file.cpp> NAMESPACE <ns> FILES <name>=<path> ...)
#
# For each <name>=<path> the source defines `extern const std::span<const unsigned char> <name>`
# inside namespace <ns>. The header that declares them is the caller's.
set(CORVANE_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/embed_files.cmake")

function(corvane_embed)
  cmake_parse_arguments(ARG "" "OUTPUT;NAMESPACE" "FILES" ${ARGN})
  set(_deps "")
  foreach(_pair IN LISTS ARG_FILES)
    string(REGEX REPLACE "^[^=]*=" "" _path "${_pair}")
    list(APPEND _deps "${_path}")
  endforeach()
  string(REPLACE ";" "|" _files "${ARG_FILES}")
  add_custom_command(
    OUTPUT "${ARG_OUTPUT}"
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${ARG_OUTPUT}" "-DNAMESPACE=${ARG_NAMESPACE}"
            "-DFILES=${_files}" -P "${CORVANE_EMBED_SCRIPT}"
    DEPENDS ${_deps} "${CORVANE_EMBED_SCRIPT}"
    COMMENT "Embedding ${ARG_NAMESPACE}"
    VERBATIM)
endfunction()
