// Entry of the desktop build: builds the window and the page, runs the GTK main loop.
#pragma once

namespace tevra::window {

// Runs the desktop application; returns the process exit code.
int run(int argc, char** argv);

}  // namespace tevra::window
