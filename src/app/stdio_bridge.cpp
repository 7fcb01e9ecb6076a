// Placeholder until the stdio bridge lands.
#include "app/stdio_bridge.h"

namespace tevra::app {

int run_stdio_bridge(int, char**) { return 1; }

}  // namespace tevra::app
