// Placeholder until the desktop window lands.
#include "window/gtk/run.h"

#include <cstdio>

namespace tevra::window {

int run(int, char**) {
    std::fputs("Tevra Terminal 1.0.0\n", stdout);
    return 0;
}

}  // namespace tevra::window
