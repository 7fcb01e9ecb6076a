// Variables meant for the web engine alone, set only while the engine reads them, so
// that shells and programs started later see the environment the user gave the app.
// Main thread only. Other threads (the toolkit's, the engine's, the sessions') read the
// environment at any time: each change puts a new copy of it in place and leaves the
// old one whole, never changing or freeing what a reader may hold.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace tevra::window {

// A new ephemeral context for a window the engine will not composite with the GPU. The
// engine sets up an OpenGL display in this process when its context is made, even then;
// with only a software rasterizer that loads the rasterizer and its compiler (about 30 MB
// of memory here) for a display nothing in this process draws with. It is made while the
// GL vendor library finds no EGL vendor; the page process, started later, needs OpenGL
// for a display of its own and finds it.
WebKitWebContext* new_context_without_gl();

// Runs start (which makes the engine start a page process: the first load, a reload
// after the process died) with the page process's script engine told to size its heap
// for a machine of 512 MB and to let a small heap grow by 30 % before collecting it
// again (by default by 100 %). Sized by the machine's gigabytes and left to double, it
// lets a burst of output leave about 100 MB more garbage before collecting (and pays for
// the fresh memory in time). Values the user set are kept.
void start_page_process(const std::function<void()>& start);

}  // namespace tevra::window
