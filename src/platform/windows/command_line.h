// The command line of a new process: Windows passes one text, and each program splits it
// again; this writes it so that the common splitting rules (those of the C runtime and
// CommandLineToArgvW) give back exactly the program and arguments given.
#pragma once

#include <string>
#include <vector>

namespace tevra::platform::windows {

// One argument: as it is when it needs no quotes, otherwise in double quotes with the
// backslashes before a quote (and before the closing quote) doubled and quotes escaped.
std::wstring quote_argument(const std::wstring& arg);

// The program and its arguments, each quoted as needed, separated by blanks.
std::wstring command_line(const std::wstring& program, const std::vector<std::wstring>& args);

}  // namespace tevra::platform::windows
