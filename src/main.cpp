// Process entry: the headless stdio bridge for automation and tests, or the desktop app.
#include <cstring>

#include "app/stdio_bridge.h"
#if !defined(_WIN32)
#include "window/gtk/run.h"
#endif

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stdio-bridge") == 0) return tevra::app::run_stdio_bridge(argc, argv);
    }
#if defined(_WIN32)
    // The Windows build has no window; it runs only as the stdio bridge.
    return tevra::app::run_stdio_bridge(argc, argv);
#else
    return tevra::window::run(argc, argv);
#endif
}
