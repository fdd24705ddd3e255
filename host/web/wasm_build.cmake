# The configure of the web page's own build: this tree under emscripten's
# toolchain, started by host/web/CMakeLists.txt of the native build. Only the
# libraries the page links are defined; the embedded data comes from the
# native build's assetc and songpack, passed in as INTRO_NATIVE_ASSETC and
# INTRO_NATIVE_SONGPACK, and its data area (introkit's), as INTRO_NATIVE_AREA,
# so that assets/CMakeLists.txt runs unchanged. Of tools/, the web maker's
# libraries (their folders define nothing else under emscripten).

# em++ runs its JavaScript tools under whatever node is on the PATH when it
# links; they need Debian's node modules (acorn) all the same.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# The machine ends a program by throwing through it (emu::ProgramExit).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

if(NOT INTRO_NATIVE_AREA)
  message(FATAL_ERROR "The web build needs the native build's data area: pass -DINTRO_NATIVE_AREA=PATH")
endif()
foreach(tool assetc songpack)
  string(TOUPPER ${tool} upper)
  if(NOT INTRO_NATIVE_${upper})
    message(FATAL_ERROR "The web build needs the native ${tool}: pass -DINTRO_NATIVE_${upper}=PATH")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${INTRO_NATIVE_${upper}})
endforeach()

include(cmake/IntroSources.cmake)
add_subdirectory(pc/emu/opl2)
add_subdirectory(tools/artwork)
add_subdirectory(tools/assetc)
add_subdirectory(tools/songpack)
add_subdirectory(assets)
add_subdirectory(pc/emu)
add_subdirectory(host)
