# Prints the sizes of a DOS executable made by dos_add_executable:
#   cmake -DELF=<linked ELF> -DEXE=<MZ file> -DNM=<nm> [-DLIMIT=<bytes>]
#         [-DPACKED=<report of assetpack>] -P DosSizeReport.cmake
# The file is held to LIMIT (default 65536; for INTRO.EXE the test
# dos_intro_exe_fits_budget enforces it); the program's segment must stay within 64 KiB (dos.ld refuses
# to link otherwise). PACKED adds the unpacked and packed size of each asset.
execute_process(COMMAND ${NM} ${ELF} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
foreach(name __far_paragraphs __image_end __bss_start __bss_end __stack_top)
  if(NOT symbols MATCHES "([0-9a-f]+) [A-Za-z] ${name}\n")
    message(FATAL_ERROR "${ELF} has no symbol ${name}")
  endif()
  math(EXPR ${name} "0x${CMAKE_MATCH_1}")
endforeach()
file(SIZE ${EXE} file_bytes)
math(EXPR far_bytes "${__far_paragraphs} * 16")
math(EXPR bss_bytes "${__bss_end} - ${__bss_start}")
math(EXPR stack_bytes "${__stack_top} - ${__bss_end}")
get_filename_component(name ${EXE} NAME)
if(NOT LIMIT)
  set(LIMIT 65536)
endif()
set(verdict "")
if(file_bytes GREATER LIMIT)
  set(verdict "  -- OVER the ${LIMIT}-byte budget")
endif()
if(PACKED)
  file(STRINGS ${PACKED} assets)
  foreach(line IN LISTS assets)
    string(REPLACE " " ";" fields "${line}")
    list(GET fields 0 asset)
    list(GET fields 1 unpacked)
    list(GET fields 2 packed)
    math(EXPR percent "100 * ${packed} / ${unpacked}")
    message("  ${asset}: ${unpacked} bytes, packed ${packed} (${percent}%)")
  endforeach()
endif()
message("${name}: ${file_bytes} bytes (budget ${LIMIT})${verdict}; far data ${far_bytes}; "
        "main segment ${__stack_top} of 65536 bytes = code and data ${__image_end} + bss ${bss_bytes} "
        "+ stacks ${stack_bytes}")
