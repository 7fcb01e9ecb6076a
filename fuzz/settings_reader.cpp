// Fuzz target for the settings document reader: any input is either refused with a
// located description or read into a document that writes and reads back unchanged,
// and normalizing twice changes nothing more than normalizing once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "commands/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra::commands;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto doc = read_settings_document(text);
    if (!doc) {
        if (doc.error().detail.find(" at line ") == std::string::npos) std::abort();
        return 0;
    }
    auto written = write_settings_document(*doc);
    if (!written) std::abort();
    auto again = read_settings_document(*written);
    if (!again || !(*again == *doc)) std::abort();
    const Settings once = normalize_settings(*doc);
    if (!(normalize_settings(once) == once)) std::abort();
    return 0;
}
