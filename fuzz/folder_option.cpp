// Fuzz target for the folder option of a launch and the log line it gives a second
// launch: any argument list gives no folder or a UTF-8 folder (absolute when the base
// is, on POSIX), and the log text made of it is one line without control characters.
// Input: one byte choosing the conventions, then the base folder and the arguments,
// separated by zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/folder_option.h"
#include "app/handoff.h"
#include "support/log.h"
#include "support/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tevra;
    if (size < 1) return 0;
    const auto conv = (data[0] & 1) ? shells::Conventions::windows() : shells::Conventions::posix();
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
        const std::size_t zero = rest.find('\0', start);
        parts.emplace_back(rest.substr(start, zero - start));
        if (zero == std::string_view::npos) break;
        start = zero + 1;
    }
    const std::string base = parts.front();
    std::vector<std::string> argv{"tevra-terminal"};
    argv.insert(argv.end(), parts.begin() + 1, parts.end());

    const auto folder = app::folder_option(argv, base, conv);
    if (folder && !utf8::is_valid(*folder)) std::abort();
    if (folder && !conv.is_windows && !base.empty() && base[0] == '/' && (*folder)[0] != '/') std::abort();
    const std::string logged = log::escape_controls(app::describe_folder(folder));
    if (log::has_controls(logged)) std::abort();
    return 0;
}
