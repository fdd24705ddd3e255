# Building real-mode DOS executables with the system g++ in -m16 mode.
#
#   dos_add_executable(<target> OUTPUT <NAME.EXE> SOURCES <files...>
#                      [DEPENDS <targets...>] [SIZE_LIMIT <bytes>]
#                      [PACK_REPORT <assetpack's report>]
#                      [LINK_OPTIONS <ld options...>] [EXCLUDE_FROM_ALL])
#
# compiles every source (C++ or .S) freestanding for the 386 in real mode,
# links them with pc/dos/dos.ld into an ELF file, turns that into the MZ file
# <NAME.EXE> in the current binary directory and prints its sizes (against
# SIZE_LIMIT, with the packed assets of PACK_REPORT). The
# target is part of ALL unless EXCLUDE_FROM_ALL. The sources are given in full; the platform's own
# files (start-up, entry stubs, DOS services, near heap, runtime) are added
# here. Each object is its own custom command, with a depfile, so the host
# compiler and its flags play no part.

get_filename_component(DOS_PROJECT_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_program(DOS_CXX NAMES g++ REQUIRED)
find_program(DOS_LD NAMES ld REQUIRED)
find_program(DOS_OBJCOPY NAMES objcopy REQUIRED)

set(DOS_PLATFORM_DIR ${DOS_PROJECT_ROOT}/pc/dos)
set(DOS_LINKER_SCRIPT ${DOS_PLATFORM_DIR}/dos.ld)
set(DOS_PLATFORM_SOURCES
  ${DOS_PLATFORM_DIR}/start.S
  ${DOS_PLATFORM_DIR}/platform.cpp
  ${DOS_PLATFORM_DIR}/near_heap.cpp
  ${DOS_PLATFORM_DIR}/runtime.cpp
)

# -mregparm=3: every function of the program, memcpy and memset included, is
# ours and compiled with the same convention; passing arguments in EAX, EDX and
# ECX instead of pushing them saves about 900 bytes of INTRO.EXE (assembly that
# calls C++ with arguments, or is called so, follows it too). Frame pointers
# cost another 600.
set(DOS_WERROR)
if(INTRO_WERROR)
  set(DOS_WERROR -Werror)
endif()
set(DOS_CXX_FLAGS
  -std=c++20 -m16 -march=i386 -Os
  -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -fno-unwind-tables
  -fno-pic -fno-pie -nostdlib -fno-stack-protector -fcf-protection=none
  -fno-threadsafe-statics -fno-use-cxa-atexit -mpreferred-stack-boundary=2 -mregparm=3 -fomit-frame-pointer
  -ffunction-sections -fdata-sections
  -Wall -Wextra ${DOS_WERROR}
  -DPC_DOS -I${DOS_PROJECT_ROOT}
)
# The DOS sources' own compile database, build/pc/dos/compile_commands.json
# (CMake's covers only the host build), so that clang-tidy and editors see
# them with the flags they are built with: written once the configure is done.
function(dos_write_compile_database)
  get_property(entries GLOBAL PROPERTY DOS_COMPILE_ENTRIES)
  list(JOIN entries ",\n" body)
  file(WRITE ${CMAKE_BINARY_DIR}/pc/dos/compile_commands.json "[\n${body}\n]\n")
endfunction()
get_property(dos_database_deferred GLOBAL PROPERTY DOS_COMPILE_DATABASE_DEFERRED)
if(NOT dos_database_deferred)
  set_property(GLOBAL PROPERTY DOS_COMPILE_DATABASE_DEFERRED TRUE)
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dos_write_compile_database)
endif()

set(DOS_LD_FLAGS -m elf_i386 -nostdlib -z noexecstack --no-warn-rwx-segments --gc-sections --orphan-handling=error)

# The target that makes a program's file <exe>, with the file and its size
# limit as properties (DOS_EXECUTABLE, DOS_SIZE_LIMIT); part of ALL unless
# excluded.
function(dos_program_target target exe size_limit exclude_from_all)
  set(all ALL)
  if(exclude_from_all)
    set(all)
  endif()
  add_custom_target(${target} ${all} DEPENDS ${exe})
  set_target_properties(${target} PROPERTIES DOS_EXECUTABLE ${exe} DOS_SIZE_LIMIT "${size_limit}")
endfunction()

function(dos_add_executable target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXCLUDE_FROM_ALL" "OUTPUT;SIZE_LIMIT;PACK_REPORT" "SOURCES;DEPENDS;LINK_OPTIONS")
  set(objects)
  set(object_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.dos)
  foreach(source IN LISTS ARG_SOURCES DOS_PLATFORM_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${DOS_PROJECT_ROOT} ${source})
    if(relative MATCHES "^\\.\\.")
      file(RELATIVE_PATH relative ${CMAKE_BINARY_DIR} ${source})
      set(relative generated/${relative})
      if(relative MATCHES "\\.\\./")
        get_filename_component(relative ${source} NAME)
        set(relative outside/${relative})
      endif()
    endif()
    set(object ${object_dir}/${relative}.o)
    get_filename_component(directory ${object} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    add_custom_command(
      OUTPUT ${object}
      COMMAND ${DOS_CXX} ${DOS_CXX_FLAGS} -MD -MF ${object}.d -c ${source} -o ${object}
      DEPENDS ${source}
      DEPFILE ${object}.d
      COMMENT "DOS: compiling ${relative}"
      VERBATIM)
    list(APPEND objects ${object})
    get_property(listed GLOBAL PROPERTY DOS_COMPILE_FILES)
    if(source MATCHES "\\.cpp$" AND NOT source IN_LIST listed)
      set_property(GLOBAL APPEND PROPERTY DOS_COMPILE_FILES ${source})
      # The one flag clang spells otherwise, for the tools that read it.
      list(JOIN DOS_CXX_FLAGS " " flags)
      string(REPLACE "-mpreferred-stack-boundary=2" "-mstack-alignment=4" flags "${flags}")
      set_property(GLOBAL APPEND PROPERTY DOS_COMPILE_ENTRIES
        "{\"directory\": \"${CMAKE_BINARY_DIR}\", \"file\": \"${source}\", \"command\": \"${DOS_CXX} ${flags} -c ${source} -o ${object}\"}")
    endif()
  endforeach()

  set(elf ${CMAKE_CURRENT_BINARY_DIR}/${target}.elf)
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT})
  add_custom_command(
    OUTPUT ${exe}
    BYPRODUCTS ${elf} ${elf}.map
    COMMAND ${DOS_LD} ${DOS_LD_FLAGS} ${ARG_LINK_OPTIONS} -T ${DOS_LINKER_SCRIPT} -Map=${elf}.map -o ${elf} ${objects}
    COMMAND ${DOS_OBJCOPY} -O binary ${elf} ${exe}
    COMMAND ${CMAKE_COMMAND} -DELF=${elf} -DEXE=${exe} -DNM=${CMAKE_NM} -DLIMIT=${ARG_SIZE_LIMIT}
            -DPACKED=${ARG_PACK_REPORT} -P ${DOS_PROJECT_ROOT}/cmake/DosSizeReport.cmake
    DEPENDS ${objects} ${DOS_LINKER_SCRIPT} ${DOS_PROJECT_ROOT}/cmake/DosSizeReport.cmake ${ARG_PACK_REPORT}
    COMMENT "DOS: linking ${ARG_OUTPUT}"
    VERBATIM)
  dos_program_target(${target} ${exe} "${ARG_SIZE_LIMIT}" ${ARG_EXCLUDE_FROM_ALL})
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(TARGET ${dependency})
      add_dependencies(${target} ${dependency})
    endif()
  endforeach()
endfunction()

# dos_write_data_area(<target> OUTPUT <NAME.EXE> STOCK <dos_add_executable target>
#                     FOLDER <kit folder> [SIZE_LIMIT <bytes>] [EXCLUDE_FROM_ALL])
# writes the data area packed from FOLDER's sources into the stock program
# (dos.ld leaves it an empty one) through introkit, the kit's own writer, and
# prints the file's size and the area's parts.
function(dos_write_data_area target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "EXCLUDE_FROM_ALL" "OUTPUT;STOCK;FOLDER;SIZE_LIMIT" "")
  get_target_property(stock ${ARG_STOCK} DOS_EXECUTABLE)
  set(exe ${CMAKE_CURRENT_BINARY_DIR}/${ARG_OUTPUT})
  file(GLOB sources ${ARG_FOLDER}/*)
  add_custom_command(
    OUTPUT ${exe}
    COMMAND introkit build ${ARG_FOLDER} --exe ${exe} --stock ${stock}
    DEPENDS introkit ${ARG_STOCK} ${stock} ${sources}
    COMMENT "DOS: writing the data area of ${ARG_FOLDER} into ${ARG_OUTPUT}"
    VERBATIM)
  dos_program_target(${target} ${exe} "${ARG_SIZE_LIMIT}" ${ARG_EXCLUDE_FROM_ALL})
endfunction()
