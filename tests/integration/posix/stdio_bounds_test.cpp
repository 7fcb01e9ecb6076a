// The real executable under hostile input: request lines nested too deeply or longer
// than a request may be are answered with an error and the host serves on; a folder
// option that carries line breaks and escape bytes gives one log line; the instance
// folder when another user holds its name in the temporary folder.
#include <sys/stat.h>

#include "stdio_host.h"

namespace tevra::itest {
namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    return lines;
}

bool refused(const Json& line, const std::string& error) {
    return line.contains("id") && line["id"].is_null() && line.value("error", "") == error;
}

class StdioBounds : public ::testing::Test {
protected:
    StdioBounds() {
        home.write_settings(Json::array({{{"id", "sh"}, {"name", "sh"}, {"command", "/bin/sh"}}}));
    }
    Home home;
};

TEST_F(StdioBounds, LinesNestedTooDeeplyAreAnsweredAndTheHostServesOn) {
    StdioHost host(home);
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string lines[] = {
        R"({"id":1,"cmd":"app_start_dir","args":)" + deep + "}",
        R"({"id":)" + deep + R"(,"cmd":"app_start_dir"})",
        std::string(100000, '['),  // never closed
    };
    for (const auto& line : lines) {
        host.send_line(line);
        EXPECT_TRUE(refused(host.wait_line([](const Json& l) { return l.contains("error"); }),
                            "invalid request: nested deeper than 128 levels"));
        EXPECT_EQ(host.ok("app_start_dir"), Json(nullptr));
    }
}

TEST_F(StdioBounds, ALineWithoutALineFeedPastTheBoundIsAnsweredBeforeItEnds) {
    StdioHost host(home);
    const std::string mib(1 << 20, 'x');
    for (int i = 0; i < 64; ++i) host.send_bytes(mib);
    // The answer comes while the line is still open: nothing waits for its end.
    EXPECT_TRUE(refused(host.wait_line([](const Json& l) { return l.contains("error"); }),
                        "invalid request: longer than 16 MiB"));
    host.send_bytes(mib);
    host.send_bytes("\n");
    EXPECT_EQ(host.ok("app_start_dir"), Json(nullptr));
    // The over-long line was answered once.
    std::size_t answers = 0;
    for (const auto& l : host.lines()) answers += l.contains("error") ? 1 : 0;
    EXPECT_EQ(answers, 1u);
}

TEST_F(StdioBounds, AFolderOptionWithLineBreaksAndEscapesGivesOneLogLine) {
    StdioHost first(home);
    first.ok("app_start_dir");  // the first instance is serving
    const std::string forged = "[2024-01-01][00:00:00][ERROR][tevra_terminal_lib] forjado";
    const std::string folder = "/tmp/a\n" + forged + "\r\n\x1b[2J";
    Child second = start_exe(home, {"--stdio-bridge", "-d", folder}, home.root(), false, home.root() + "/second.txt");
    EXPECT_EQ(wait_exit(second.pid), 0);
    EXPECT_EQ(first.wait_event(), (Json{{"event", "open-tab"}, {"payload", {{"cwd", folder}}}}));
    first.ok("app_start_dir");  // the hand-off log line is written before the event

    std::size_t handoffs = 0;
    for (const auto& line : lines_of(home.read_log())) {
        EXPECT_EQ(line.rfind(forged, 0), std::string::npos) << line;
        EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
        EXPECT_EQ(line.find('\r'), std::string::npos) << line;
        if (line.find("segunda instância") == std::string::npos) continue;
        ++handoffs;
        EXPECT_NE(line.find("(pasta: Some(\"/tmp/a\\n" + forged + "\\r\\n\\x1b[2J\"))"), std::string::npos) << line;
    }
    EXPECT_EQ(handoffs, 1u);
}

TEST_F(StdioBounds, WithoutARuntimeFolderAHeldFolderNameGivesAFreshOneThatLaterLaunchesFind) {
    home.without_runtime_dir();
    // Made beforehand and open to others, as another user could make it.
    const std::string held = home.temp_dir() + "/tevra-terminal-" + std::to_string(::getuid());
    ASSERT_EQ(::mkdir(held.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(held.c_str(), 0777), 0);

    StdioHost first(home);
    first.ok("app_start_dir");
    Child second = start_exe(home, {"--stdio-bridge", "-d", "/x"}, home.root(), false, home.root() + "/second.txt");
    EXPECT_EQ(wait_exit(second.pid), 0);
    EXPECT_EQ(first.wait_event(), (Json{{"event", "open-tab"}, {"payload", {{"cwd", "/x"}}}}));
    EXPECT_TRUE(std::filesystem::is_empty(held)) << "nothing is put in a folder others can enter";
}

}  // namespace
}  // namespace tevra::itest
