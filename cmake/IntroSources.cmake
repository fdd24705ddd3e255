# The sources of the intro itself: the same files make the host programs and
# INTRO.EXE. Paths are relative to the project's root.
set(INTRO_SOURCES
  pc/random.cpp
  intro/main.cpp
  intro/keyboard.cpp
  intro/exit.cpp
  intro/logo.cpp
  screen/screen.cpp
  screen/pictures.cpp
  text/glyphs.cpp
  text/transitions.cpp
  player/music.cpp
  player/opl.cpp
  player/clock.cpp
  player/sequencer.cpp
  player/voice.cpp
  player/effects.cpp
)
list(TRANSFORM INTRO_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/)
# The data area's reader and the decoder: the intro's too, but a library of
# their own on the host (intro_packed), which the kit links as well.
set(INTRO_DATA_AREA_SOURCES
  ${PROJECT_SOURCE_DIR}/assets/data_area.cpp
  ${PROJECT_SOURCE_DIR}/assets/unpack.cpp
)
