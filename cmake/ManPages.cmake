# Man pages of the installed programs, made from each program's own --help and
# --version by help2man (Debian's help2man), so that they never disagree with
# the program. Without help2man the programs are built and installed without
# them, and the configure step says so.
find_program(INTRO_HELP2MAN help2man)
if(NOT INTRO_HELP2MAN)
  message(STATUS "help2man not found: no man pages (scripts/install-packages.sh installs it)")
endif()

# intro_man_page(TARGET "what it does, in a few words")
function(intro_man_page target summary)
  if(NOT INTRO_HELP2MAN)
    return()
  endif()
  set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${INTRO_HELP2MAN} --no-info --no-discard-stderr --name=${summary}
            --output=${page} $<TARGET_FILE:${target}>
    DEPENDS ${target}
    COMMENT "Man page of ${target}"
    VERBATIM)
  add_custom_target(${target}_man_page ALL DEPENDS ${page})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endfunction()
