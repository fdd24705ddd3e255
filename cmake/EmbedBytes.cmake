# Writes a file's bytes as a C++ array:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<qualified function> -P EmbedBytes.cmake
# The source defines `std::span<const uint8_t> NAME()` over the bytes, declared
# by the header the caller names with -DHEADER.
# Included, the file defines the build rule that runs it:
#   intro_embed_bytes(<out.cpp> INPUT <file> NAME <qualified function> HEADER <header>
#                     [DEPENDS <what makes the input>...])
if(NOT CMAKE_SCRIPT_MODE_FILE)
  function(intro_embed_bytes output)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "INPUT;NAME;HEADER" "DEPENDS")
    add_custom_command(
      OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${arg_INPUT} -DOUTPUT=${output} -DNAME=${arg_NAME}
              -DHEADER=${arg_HEADER} -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      DEPENDS ${arg_DEPENDS} ${arg_INPUT} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
      VERBATIM)
  endfunction()
  return()
endif()

file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" digits)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
get_filename_component(input_name ${INPUT} NAME)
string(REGEX REPLACE "::[^:]+$" "" namespace "${NAME}")
string(REGEX REPLACE "^.*::" "" function "${NAME}")
file(WRITE ${OUTPUT}.new
  "// Made by the build from ${input_name}. Do not edit.\n"
  "#include \"${HEADER}\"\n\n"
  "namespace ${namespace} {\n"
  "namespace {\n"
  "const uint8_t kBytes[] = {\n    ${bytes}\n};\n"
  "}  // namespace\n\n"
  "std::span<const uint8_t> ${function}() {\n"
  "    return {kBytes, sizeof kBytes};\n"
  "}\n\n"
  "}  // namespace ${namespace}\n")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
