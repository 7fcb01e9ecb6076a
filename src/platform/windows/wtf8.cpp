// UTF-16 to WTF-8.
#include "platform/windows/wtf8.h"

#include "platform/windows/wide.h"

namespace tevra::platform::windows {

// Passes well-formed stretches to to_utf8 whole and encodes each unpaired surrogate by hand,
// because to_utf8 would replace it.
std::string to_wtf8(std::wstring_view text) {
    std::string out;
    std::size_t done = 0;  // text before this index is written
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t u = text[i];
        const bool high = u >= 0xD800 && u <= 0xDBFF;
        if (high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i;  // a pair
            continue;
        }
        if (!high && (u < 0xDC00 || u > 0xDFFF)) continue;
        out += to_utf8(text.substr(done, i - done));
        // The three-byte UTF-8 pattern applied to the bare unit: 0xD800 gives ED A0 80.
        out.push_back(static_cast<char>(0xE0 | (u >> 12)));
        out.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
        done = i + 1;
    }
    // Text after the last unpaired surrogate, or all of it if there was none.
    return out + to_utf8(text.substr(done));
}

}  // namespace tevra::platform::windows
