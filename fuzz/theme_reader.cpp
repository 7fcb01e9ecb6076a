// Fuzz target for the theme file reader: any input is either refused with a located
// description or parsed into a value that the theme writer's layout reads back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/themes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra::commands;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = parse_theme_text(text);
    if (!value) {
        if (value.error().detail.find(" at line ") == std::string::npos) std::abort();
        return 0;
    }
    const std::string written = value->dump(2, ' ', false, nlohmann::json::error_handler_t::strict) + "\n";
    auto again = parse_theme_text(written);
    if (!again || *again != *value) std::abort();
    return 0;
}
