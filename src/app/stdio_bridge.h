// Headless mode: the command bridge over standard input and output, one JSON per line.
#pragma once

namespace tevra::app {

int run_stdio_bridge(int argc, char** argv);

}  // namespace tevra::app
