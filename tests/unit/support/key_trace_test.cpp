// The key trace writes one line per step to the file TEVRA_KEY_TRACE names, the host's on the
// wall clock and the page's at their own stamps, in the order they were marked.
#include "support/key_trace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace tevra::key_trace {
namespace {

void set_variable(const char* name, const std::string& value) {
#if defined(_WIN32)
    _putenv_s(name, value.c_str());  // an empty value removes it
#else
    if (value.empty()) ::unsetenv(name);
    else ::setenv(name, value.c_str(), 1);
#endif
}

// The trace's file is opened at the first step; this is the only test of the executable that
// takes one, so the variable set here is the one it reads.
TEST(KeyTraceTest, StepsAreAppendedAsLinesOnTheWallClock) {
    const auto path = std::filesystem::temp_directory_path() / ("tevra-key-trace-" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    set_variable("TEVRA_KEY_TRACE", path.string());
    ASSERT_TRUE(on());
    const double before = now_ms();
    mark("received pty_write");
    mark_at(1234.5, "page", "deliver output");
    const double after = now_ms();

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[0], m, std::regex(R"((\d+\.\d{3}) host received pty_write)"))) << lines[0];
    const double at = std::stod(m[1]);
    EXPECT_GE(at, before - 0.001);
    EXPECT_LE(at, after + 0.001);
    EXPECT_EQ(lines[1], "1234.500 page deliver output");
    set_variable("TEVRA_KEY_TRACE", "");
    in.close();
    // The trace holds its file open for the process's life, which Windows does not let go.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

}  // namespace
}  // namespace tevra::key_trace
