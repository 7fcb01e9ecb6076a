// Slugs of names, one output character per input character.
#include "shells/slug.h"

#include "support/utf8.h"

namespace tevra::shells {

std::string slug(std::string_view name) {
    std::string out;
    for (char32_t c : utf8::to_u32(name)) {
        if (c >= 'A' && c <= 'Z') {
            out.push_back(static_cast<char>(c - 'A' + 'a'));
        } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('-');
        }
    }
    return out;
}

}  // namespace tevra::shells
