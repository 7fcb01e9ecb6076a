// `open_app_folder` and `app_start_dir` over real folders; the system opener is replaced
// so no file manager opens.
#include "app/core_handlers.h"

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace tevra::app {
namespace {

// Calls open_app_folder on a CoreHandlers built over scratch folders, with an opener that notes
// each path it receives and can be told to fail. The list of opened paths shows whether the
// handler got as far as the opener, which must happen only once the folder exists.
struct RecordingOpener final : SystemOpener {
    std::vector<std::string> opened;
    std::optional<std::string> failure;
    Status open(const std::string& path) override {
        opened.push_back(path);
        if (failure) return HostError::config(*failure);
        return ok_status();
    }
};

TEST(OpenAppFolder, CreatesTheFolderThenOpensIt) {
    testing::ScratchFolder dir;
    RecordingOpener opener;
    CoreServices s;
    // Neither folder exists yet and both are nested, so the handler has to create the missing
    // parents too.
    s.folders = {dir.path("config/TevraTerminal"), dir.path("state/TevraTerminal/logs")};
    s.opener = &opener;
    CoreHandlers h(s);

    struct Case {
        bridge::AppFolder folder;
        std::string path;
    } cases[] = {{bridge::AppFolder::Config, s.folders.config}, {bridge::AppFolder::Logs, s.folders.logs}};
    for (const auto& c : cases) {
        ASSERT_TRUE(h.open_app_folder(c.folder));
        EXPECT_TRUE(std::filesystem::is_directory(c.path));
        EXPECT_EQ(opener.opened.back(), c.path);
    }
}

TEST(OpenAppFolder, FailuresCarryTheirTexts) {
    testing::ScratchFolder dir;
    RecordingOpener opener;
    CoreServices s;
    // The config folder would lie below a plain file, so its creation fails with ENOTDIR before
    // the opener is reached.
    std::string blocker = dir.file("blocker");
    s.folders = {blocker + "/TevraTerminal", dir.path("logs")};
    s.opener = &opener;
    CoreHandlers h(s);

    auto creation = h.open_app_folder(bridge::AppFolder::Config);
    ASSERT_FALSE(creation);
    EXPECT_EQ(creation.error().kind, HostErrorKind::Io);
    EXPECT_EQ(creation.error().message(), HostError::os(ENOTDIR).message());
    EXPECT_TRUE(opener.opened.empty());  // nothing opened when the folder is missing

    // The logs folder can be created, so this call gets through to the opener. Its error is a
    // config error, which puts `configuração inválida: ` in front of the text.
    opener.failure = "nenhum aplicativo para abrir a pasta";
    auto opening = h.open_app_folder(bridge::AppFolder::Logs);
    ASSERT_FALSE(opening);
    EXPECT_EQ(opening.error().message(), "configuração inválida: nenhum aplicativo para abrir a pasta");
}

}  // namespace
}  // namespace tevra::app
