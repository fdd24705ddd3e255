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
