# Writes a file's bytes as a C++ array:
#   cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DNAME=<qualified function> -P EmbedBytes.cmake
# The source defines `std::span<const uint8_t> NAME()` over the bytes, declared
# by the header the caller names with -DHEADER.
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
