// Process entry: the command line's own answers (help, version, usage errors), then the
// headless stdio bridge for automation and tests, or the desktop app.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/command_line.h"
#include "app/stdio_bridge.h"
#include "support/large_buffers.h"
#if !defined(_WIN32)
#include "window/gtk/run.h"
#endif

int main(int argc, char** argv) {
    tevra::support::return_large_buffers_when_freed();
    // The command line's messages speak the user's language; the host's own stay Portuguese.
    const auto language = tevra::app::message_language([](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    });
    const auto line = tevra::app::parse_command_line({argv, argv + argc}, language);
    if (line.answer) {
        std::fputs(line.answer->out.c_str(), stdout);
        std::fputs(line.answer->err.c_str(), stderr);
        return line.answer->status;
    }
#if defined(_WIN32)
    // The Windows build has no window; it runs only as the stdio bridge.
    return tevra::app::run_stdio_bridge(argc, argv);
#else
    if (line.mode == tevra::app::RunMode::StdioBridge) return tevra::app::run_stdio_bridge(argc, argv);
    return tevra::window::run(argc, argv);
#endif
}
