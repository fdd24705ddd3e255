// The window program's way out when its X server goes away mid-run: Xlib's
// own handler would exit with 1, the status of the intro's own failure; ours
// says so and exits with common::kExitDisplayLost.
#pragma once

namespace host {

// After the video subsystem is up: takes over Xlib's I/O error handler when
// SDL runs on X11 (and the build has Xlib); nothing otherwise.
void exitDistinctlyWhenTheDisplayIsLost();

}  // namespace host
