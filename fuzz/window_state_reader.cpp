// Fuzz target for the window-state reader, through a real file: any file content gives
// no state or a state with sizes in range that saves and reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "window/state/window_state.h"

namespace {

// One private folder for the whole run, removed at exit.
const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "tevra-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra::window;
    {
        std::ofstream out(folder() / kWindowStateFile, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const auto state = load_window_state(folder());
    if (!state) return 0;
    if (state->width <= 0 || state->height <= 0 || state->width > 100000 || state->height > 100000) std::abort();
    if (state->x.has_value() != state->y.has_value()) std::abort();
    if (!save_window_state(folder(), *state)) std::abort();
    const auto again = load_window_state(folder());
    if (!again || !(*again == *state)) std::abort();
    return 0;
}
