#include "host/window/display_lost.h"

#include <SDL.h>
#include <string.h>
#include <unistd.h>

#include "common/exit_status.h"

#ifdef INTRO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace host {

#ifdef INTRO_HAVE_X11
namespace {

// Xlib calls this when the connection breaks and does not expect it to
// return. The emulated PC's thread may still run: _exit, not exit, so that
// no destructor races it.
int displayLost(Display*) {
    static const char kSays[] = "introplay: the display went away (its X server ended)\n";
    if (write(STDERR_FILENO, kSays, sizeof kSays - 1) < 0) {
        // nothing more can be said
    }
    _exit(common::kExitDisplayLost);
}

}  // namespace
#endif

void exitDistinctlyWhenTheDisplayIsLost() {
#ifdef INTRO_HAVE_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && strcmp(driver, "x11") == 0) XSetIOErrorHandler(displayLost);
#endif
}

}  // namespace host
