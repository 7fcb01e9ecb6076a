// Quoting of a process command line.
#include "platform/windows/command_line.h"

namespace tevra::platform::windows {

// Each argument is quoted by itself, then command_line joins the pieces after the program. The
// loop only counts backslashes until the next character shows whether they must be doubled.
std::wstring quote_argument(const std::wstring& arg) {
    // An empty argument must be quoted, or it would vanish between the blanks.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are literal unless a quote follows them.
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& args) {
    std::wstring out = quote_argument(program);
    for (const auto& a : args) {
        out.push_back(L' ');
        out += quote_argument(a);
    }
    return out;
}

}  // namespace tevra::platform::windows

