// The text a terminal shows, without its control sequences: a pseudo-console interleaves
// cursor and title sequences with a program's output (e.g. "\x1b[?25la1\x1b[?25h\r\n").
#pragma once

#include <string>
#include <string_view>

namespace tevra::testing {

inline std::string terminal_text(std::string_view vt) {
    std::string out;
    for (std::size_t i = 0; i < vt.size(); ++i) {
        if (vt[i] != '\x1b' || i + 1 >= vt.size()) {
            out += vt[i];
            continue;
        }
        const char kind = vt[++i];
        if (kind == '[') {  // CSI: parameters and intermediates up to a final byte @ to ~
            while (i + 1 < vt.size() && !(vt[i + 1] >= '@' && vt[i + 1] <= '~')) ++i;
            ++i;
        } else if (kind == ']') {  // OSC: up to BEL or ESC backslash
            while (i + 1 < vt.size() && vt[i + 1] != '\x07' && vt[i + 1] != '\x1b') ++i;
            ++i;
            if (i < vt.size() && vt[i] == '\x1b') ++i;
        }
    }
    return out;
}

}  // namespace tevra::testing
