// The web context of a window the engine will not composite with the GPU. The engine
// sets up an OpenGL display in this process when its context is made, even then; with
// only a software rasterizer that loads the rasterizer and its compiler (about 30 MB of
// memory here) for a display nothing in this process draws with.
#pragma once

#include <webkit2/webkit2.h>

namespace tevra::window {

// A new ephemeral context, made while the GL vendor library finds no EGL vendor. The
// environment is as it was once this returns: the engine's page process, started later,
// needs OpenGL for a display of its own, and shells started later see what the user set.
// Main thread, before any page process or shell that would read the environment.
WebKitWebContext* new_context_without_gl();

}  // namespace tevra::window
