// Log line format (one line a record, control characters escaped), the page's log levels,
// the rotation of the log file and the modes of its folder and files, on real files.
#include "app/logging.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/log.h"
#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

// Logs through the real logging setup into a scratch folder and reads the files back to check
// their format, levels, rotation and access modes. The fixture starts logging in a fresh folder
// before each of its tests and afterwards restores the sinks, which the whole process shares. The
// two tests outside it do that by hand, because they need a different folder or a changed umask at
// the moment logging starts. Records reach the file either through a named logger or through the
// function that takes messages from the page.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class LoggingTest : public ::testing::Test {
protected:
    // The current sinks must be saved before init_logging replaces them, or there would be nothing
    // to restore.
    void SetUp() override {
        saved_ = log::sinks();
        ASSERT_TRUE(init_logging(dir_.root() / "logs", ConsoleStream::Stderr));
    }
    // Runs before the fixture's members are destroyed, so the shared loggers have let go of the
    // file's sink by the time dir_ deletes the folder.
    void TearDown() override { log::set_sinks(saved_); }
    std::filesystem::path file() const { return dir_.root() / "logs" / kLogFileName; }

    testing::ScratchFolder dir_;
    std::vector<spdlog::sink_ptr> saved_;
};

TEST_F(LoggingTest, LinesCarryDateTimeUpperCaseLevelAndTarget) {
    log::get(log::kLibTarget)->info("Tevra Terminal 1.0.0 iniciando");
    log::get(log::kPtyTarget)->warn("aviso");
    log::get(log::kLibTarget)->error("falha");
    // Debug is below the level that is written, so this text must be missing from the file.
    log::get(log::kLibTarget)->debug("nunca");
    std::string text = read_all(file());
    // Date and time stand in separate brackets, as in [2024-01-01][00:00:00]; the digits are
    // matched by shape because the clock is real.
    const std::string stamp = R"(\[\d{4}-\d{2}-\d{2}\]\[\d{2}:\d{2}:\d{2}\])";
    EXPECT_TRUE(std::regex_search(text, std::regex(stamp + R"(\[INFO\]\[tevra_terminal_lib\] Tevra Terminal 1\.0\.0 iniciando\n)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(stamp + R"(\[WARN\]\[tevra_terminal_lib::commands::pty\] aviso\n)")))
        << text;
    EXPECT_TRUE(std::regex_search(text, std::regex(stamp + R"(\[ERROR\]\[tevra_terminal_lib\] falha\n)"))) << text;
    EXPECT_EQ(text.find("nunca"), std::string::npos);
}

TEST_F(LoggingTest, PageLevelsMapOneToTraceAndFiveToError) {
    struct Case {
        int level;
        std::string message;
        const char* word;  // null: dropped (below info)
    } cases[] = {
        {1, "[ui] l1", nullptr}, {2, "[ui] l2", nullptr}, {3, "[ui] l3", "INFO"},
        {4, "[ui] l4", "WARN"},  {5, "[ui] l5", "ERROR"},
    };
    for (const auto& c : cases) log_from_view(c.level, c.message);
    std::string text = read_all(file());
    for (const auto& c : cases) {
        if (!c.word) {
            EXPECT_EQ(text.find(c.message), std::string::npos) << c.level;
        } else {
            // The level word must stand directly before the library's target, so this also checks
            // that page messages are logged under that target.
            EXPECT_NE(text.find(std::string("[") + c.word + "][tevra_terminal_lib] " + c.message), std::string::npos)
                << c.level;
        }
    }
}

TEST_F(LoggingTest, ARecordIsOneLineWhateverTextItCarries) {
    // The line break followed by a full prefix would look like a second, genuine record if it were
    // written as it is, and the escape sequence would clear a terminal that shows the log.
    const std::string forged = "/tmp/x\n[2024-01-01][00:00:00][ERROR][tevra_terminal_lib] forjado\x1b[2J";
    log::get(log::kLibTarget)->info("pasta: {}", forged);
    log_from_view(5, "[ui] Error: boom\n    at f (app.js:1)\r\n");
    const std::string text = read_all(file());
    const std::vector<std::string> expected = {
        "[INFO][tevra_terminal_lib] pasta: /tmp/x\\n[2024-01-01][00:00:00][ERROR][tevra_terminal_lib] forjado\\x1b[2J",
        "[ERROR][tevra_terminal_lib] [ui] Error: boom\\n    at f (app.js:1)\\r\\n",
    };
    std::vector<std::string> lines;
    // Collects the pieces that end in a line break. A raw break left inside a record would add a
    // piece and fail the count below.
    for (std::size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    // Stops here on a mismatch, since the loop below uses the same index for both lists.
    ASSERT_EQ(lines.size(), expected.size()) << text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
        EXPECT_EQ(lines[i].find('\x1b'), std::string::npos) << lines[i];
    }
}

TEST_F(LoggingTest, RotationKeepsAtMostFiveSetAsideFiles) {
    // With its line break this makes 1024 bytes before the prefix is added, so 7 * 2048 = 14336
    // records write more than 14 MiB.
    const std::string line(1023, 'x');
    // About 7 file sizes: enough to rotate many times over.
    for (int i = 0; i < 7 * 2048; ++i) log::get(log::kLibTarget)->info("{}", line);
    std::size_t set_aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir_.root() / "logs")) {
        EXPECT_LE(e.file_size(), kLogFileLimit) << e.path();
        if (e.path().filename() != kLogFileName) ++set_aside;
    }
    // The count must match exactly: older files are deleted beyond the limit, and the ones within
    // it are kept.
    EXPECT_EQ(set_aside, kLogFilesKept);
    EXPECT_TRUE(std::filesystem::exists(file()));
}

#if !defined(_WIN32)
TEST(Logging, TheFolderIsPrivateAndEveryLogFileOwnerOnly) {
    testing::ScratchFolder dir;
    auto saved = log::sinks();
    const mode_t umask_before = ::umask(022);  // the usual umask, under which the log was 0644
    // The result is checked further down, after the sinks and the umask are restored, so that a
    // failed check cannot leave them changed for later tests.
    const auto st = init_logging(dir / "state/logs", ConsoleStream::Stderr);
    // Enough lines for a rotation, after which the writer opens a new file by name.
    const std::string line(1023, 'x');
    // Each record takes more than 1024 bytes, so this writes over three times the size limit of
    // one file.
    for (std::size_t i = 0; i < 3 * kLogFileLimit / 1024; ++i) log::get(log::kLibTarget)->info("{}", line);
    log::set_sinks(saved);
    ::umask(umask_before);
    ASSERT_TRUE(st);
    // Uses EXPECT because ASSERT returns without a value and would not compile in a function that
    // returns one. The mask drops the file type and leaves the permission bits.
    const auto mode = [](const std::filesystem::path& p) {
        struct stat info {};
        EXPECT_EQ(::stat(p.c_str(), &info), 0) << p;
        return info.st_mode & 07777;
    };
    // The parent folder did not exist either, so both created levels must be private.
    EXPECT_EQ(mode(dir / "state"), 0700u);
    EXPECT_EQ(mode(dir / "state/logs"), 0700u);
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir / "state/logs")) {
        EXPECT_EQ(mode(e.path()), 0600u) << e.path();
        ++files;
    }
    // Proves that a rotation took place; with one file the loop would say nothing about files
    // opened later.
    EXPECT_GT(files, 1u);
}
#endif

TEST(Logging, FolderThatCannotBeCreatedIsReported) {
    testing::ScratchFolder dir;
    // An ordinary file stands where a folder is needed, so creating "logs" below it fails even for
    // a user with full rights.
    std::string blocker = dir.file("plain-file");
    auto saved = log::sinks();
    auto st = init_logging(std::filesystem::path(blocker) / "logs", ConsoleStream::Stderr);
    log::set_sinks(saved);
    ASSERT_FALSE(st);
    // Error 20 is ENOTDIR, "not a directory"; the system's own number must survive in the message.
    EXPECT_NE(st.error().message().find("(os error 20)"), std::string::npos) << st.error().message();
}

}  // namespace
}  // namespace tevra::app
