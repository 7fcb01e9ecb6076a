// Process entry: the headless stdio bridge for automation and tests, or the desktop app.
#include <cstring>

#include "app/stdio_bridge.h"
#include "window/gtk/run.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stdio-bridge") == 0) return tevra::app::run_stdio_bridge(argc, argv);
    }
    return tevra::window::run(argc, argv);
}
