// The single-instance guard over a real Unix socket in a private temporary folder.
#include "platform/single_instance.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/scratch_folder.h"

namespace tevra::platform {
namespace {

// Collects what the first instance is handed. The callback holds a pointer to this object, so it
// must outlive the listener: the tests declare it before the claim, which makes it the later of
// the two to be destroyed.
struct Received {
    std::mutex mutex;
    std::condition_variable cv;
    // One entry for each launch handed over: its arguments, then its folder.
    std::vector<std::pair<std::vector<std::string>, std::string>> launches;

    HandoffCallback callback() {
        return [this](std::vector<std::string> argv, std::string cwd) {
            // The lock is needed because the listener may run the callback on another thread than
            // the one on which the test reads the list.
            std::lock_guard lock(mutex);
            launches.emplace_back(std::move(argv), std::move(cwd));
            cv.notify_all();
        };
    }
};

TEST(SingleInstance, LaterLaunchHandsItsArgumentsAndFolderToTheFirst) {
    testing::ScratchFolder dir;
    Received got;
    auto first = claim_instance(dir.root(), {"tevra-terminal"}, "/a", got.callback());
    ASSERT_TRUE(first);
    // A claim that succeeds ends in one of two ways: this process is the first and holds a
    // listener, or its launch was handed off and there is none.
    ASSERT_FALSE(first->handed_off);
    ASSERT_TRUE(first->listener);

    struct stat st {};
    ASSERT_EQ(::stat((dir.root() / kInstanceSocketName).c_str(), &st), 0);
    // Only the owner may read or write the socket, which keeps other users from connecting to it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // A backslash and a two-byte UTF-8 character would be changed by wrong escaping on the way, so
    // the arguments must arrive byte for byte.
    const std::vector<std::string> argv{"tevra-terminal", "-d", "C:\\x", "caf\xC3\xA9"};
    // The callback of the later launch must not run, since that launch only sends and never
    // listens.
    auto second = claim_instance(dir.root(), argv, "/work/b", [](auto, auto) { ADD_FAILURE(); });
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->handed_off);
    EXPECT_FALSE(second->listener);

    // The answer to the later launch is sent only after the callback ran.
    std::lock_guard lock(got.mutex);
    // No waiting is needed here: once the second claim has returned, the launch is already in the
    // list.
    ASSERT_EQ(got.launches.size(), 1u);
    EXPECT_EQ(got.launches[0].first, argv);
    EXPECT_EQ(got.launches[0].second, "/work/b");
}

TEST(SingleInstance, LaunchesOfOtherUsersAreNotHeard) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    testing::ScratchFolder dir;
    Received got;
    auto first = claim_instance(dir.root(), {"t"}, "/", got.callback());
    ASSERT_TRUE(first && first->listener);
    // Open the way so that only the credential check stands between the user and us.
    ::chmod(dir.path().c_str(), 0755);
    ::chmod((dir.root() / kInstanceSocketName).c_str(), 0666);

    // The child only makes system calls: no allocation after fork in a threaded process.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address is filled in before the fork, because building the path allocates memory.
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", (dir.root() / kInstanceSocketName).c_str());
    // A well-formed launch line, newline included, so that a refusal cannot be put down to its
    // content.
    static const char kLaunch[] = "{\"argv\":[\"t\",\"-d\",\"/intruder\"],\"cwd\":\"/\"}\n";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to go first: once the user is no longer root, setgid would be denied. The
        // exit codes keep the outcomes apart: 3 and 4 are failed preparations, 1 is an answer that
        // should not come, 0 is a refusal.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(4);
        // The length leaves out the terminating zero byte, which is not part of the line.
        // MSG_NOSIGNAL turns a closed connection into an error, where SIGPIPE would kill the
        // child.
        if (::send(s, kLaunch, sizeof kLaunch - 1, MSG_NOSIGNAL) < 0) ::_exit(0);  // already hung up
        char c;
        // Refused: the running instance hangs up (or resets) without an answer.
        ::_exit(::recv(s, &c, 1, 0) <= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::lock_guard lock(got.mutex);
    EXPECT_TRUE(got.launches.empty());
}

TEST(SingleInstance, StaleSocketFromAnEndedInstanceIsReplaced) {
    testing::ScratchFolder dir;
    {
        // The inner block ends this instance in the orderly way before the stale socket is made.
        auto gone = claim_instance(dir.root(), {"t"}, "/", [](auto, auto) {});
        ASSERT_TRUE(gone && gone->listener);
    }
    // Leave a socket file that nobody listens on, as a crashed instance would.
    int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string path = (dir.root() / kInstanceSocketName).string();
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    // Binding without listen leaves a file that refuses connections. It also needs the ended
    // instance to have removed its own socket, since bind fails on a path that exists.
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(s);

    Received got;
    auto again = claim_instance(dir.root(), {"t"}, "/", got.callback());
    ASSERT_TRUE(again);
    // A refused connection must not count as a handover: the new launch becomes the first instance
    // and listens itself.
    EXPECT_FALSE(again->handed_off);
    EXPECT_TRUE(again->listener);
}

TEST(SingleInstance, PrivateFolderIsUsedWithoutRuntimeDirAndPassedOverWhenOthersCanEnterIt) {
    testing::ScratchFolder tmp;
    // Stands for a runtime folder that is not set at all; the empty string is tried separately
    // below.
    const std::optional<std::string> no_runtime_dir;

    auto dir = instance_dir(no_runtime_dir, tmp.root());
    ASSERT_TRUE(dir);
    EXPECT_EQ(dir->parent_path(), tmp.root());
    struct stat st {};
    ASSERT_EQ(::stat(dir->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    ::chmod(dir->c_str(), 0777);
    auto fresh = instance_dir(no_runtime_dir, tmp.root());
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, *dir);  // a folder others can enter is not used

    ::chmod(dir->c_str(), 0700);
    // With its mode back at 0700 the first folder is acceptable again, and the cases below expect
    // it even though the fresh one still exists.
    std::string runtime_dir = tmp.folder("runtime");
    // A value for the runtime folder and the folder that must result. Only an existing absolute
    // path is used as it is; a missing, relative or empty one falls back to the private folder in
    // tmp.
    struct Case {
        std::string value;
        std::filesystem::path expected;
    } cases[] = {
        {runtime_dir, runtime_dir},
        {tmp.path("missing"), *dir},  // a folder that does not exist is not used
        {"relative", *dir},
        {"", *dir},
    };
    for (const auto& c : cases) {
        auto found = instance_dir(c.value, tmp.root());
        ASSERT_TRUE(found) << c.value;
        EXPECT_EQ(*found, c.expected) << c.value;
    }
}

// The name the rule tries first: tevra-terminal-<uid> in `tmp`.
std::filesystem::path fixed_folder(const testing::ScratchFolder& tmp) {
    return tmp.root() / ("tevra-terminal-" + std::to_string(::getuid()));
}

// Uses lstat so that a link to a private folder does not pass as one. The folder must also belong
// to this user and have exactly mode 0700.
bool is_private_folder(const std::filesystem::path& dir) {
    struct stat st {};
    return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
           (st.st_mode & 0777) == 0700;
}

TEST(SingleInstance, AFixedFolderThatIsNotPrivateGivesAFreshOneThatLaterLaunchesFindToo) {
    const bool root = ::getuid() == 0;
    // Puts something unsuitable under the fixed name before the rule runs. The case that gives a
    // folder to another user needs root for its chown and is passed over otherwise.
    struct Case {
        const char* name;
        std::function<void(const testing::ScratchFolder&, const std::filesystem::path&)> make;
        bool needs_root;
    } cases[] = {
        {"open to others",
         [](const auto&, const auto& p) {
             ::mkdir(p.c_str(), 0700);
             ::chmod(p.c_str(), 0755);
         },
         false},
        {"a link to a private folder",
         [](const auto& tmp, const auto& p) {
             ::mkdir(tmp.path("elsewhere").c_str(), 0700);
             ::symlink(tmp.path("elsewhere").c_str(), p.c_str());
         },
         false},
        {"a plain file", [](const auto& tmp, const auto& p) { tmp.file(p.filename().string()); }, false},
        {"another user's folder",
         [](const auto&, const auto& p) {
             ::mkdir(p.c_str(), 0700);
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        if (c.needs_root && !root) continue;
        testing::ScratchFolder tmp;
        const auto fixed = fixed_folder(tmp);
        c.make(tmp, fixed);

        auto first = instance_dir(std::nullopt, tmp.root());
        ASSERT_TRUE(first) << c.name << ": " << first.error().message();
        EXPECT_NE(*first, fixed) << c.name;
        EXPECT_EQ(first->parent_path(), tmp.root()) << c.name;
        // rfind with position 0 matches only at the start, so this is a prefix test: for user 1000
        // the name must begin with tevra-terminal-1000 and a dot.
        EXPECT_EQ(first->filename().string().rfind(fixed.filename().string() + ".", 0), 0u) << c.name;
        EXPECT_TRUE(is_private_folder(*first)) << c.name;

        // A later launch takes the same folder and hands over to the instance there.
        auto later = instance_dir(std::nullopt, tmp.root());
        ASSERT_TRUE(later) << c.name;
        // The later launch is told nothing about the first choice, so it has to find the fresh
        // folder by looking in tmp. If it made another one, two instances would run side by side.
        EXPECT_EQ(*later, *first) << c.name;
        Received got;
        // The first claim stays alive until the end of the round, so the second finds somebody
        // listening.
        auto running = claim_instance(*first, {"t"}, "/", got.callback());
        ASSERT_TRUE(running && running->listener) << c.name;
        auto handed = claim_instance(*later, {"t", "-d", "/x"}, "/", [](auto, auto) { ADD_FAILURE(); });
        ASSERT_TRUE(handed) << c.name;
        EXPECT_TRUE(handed->handed_off) << c.name;
    }
}

TEST(SingleInstance, OfSeveralFreshFoldersTheFirstPrivateOneInNameOrderIsTaken) {
    testing::ScratchFolder tmp;
    const auto fixed = fixed_folder(tmp);
    // The fixed name is taken by a folder open to others, which forces the rule to look at the
    // suffixed ones.
    ASSERT_EQ(::mkdir(fixed.c_str(), 0755), 0);
    ::chmod(fixed.c_str(), 0755);
    const std::string prefix = fixed.filename().string() + ".";
    // A suffix and the mode of its folder. The five and seven letter names are private and sort
    // before BBBBBB, so they would be taken if the length of the suffix were not checked.
    struct Made {
        const char* suffix;
        mode_t mode;
    } made[] = {
        {"AAAAAA", 0755},   // first in name order, but open to others
        {"BBBBBB", 0700},   // the one taken
        {"CCCCCC", 0700},
        {"AAAAA", 0700},    // not a name the rule makes
        {"AAAAAAA", 0700},
    };
    for (const auto& m : made) {
        const auto p = tmp.root() / (prefix + m.suffix);
        ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
        ::chmod(p.c_str(), m.mode);
    }
    auto dir = instance_dir(std::nullopt, tmp.root());
    ASSERT_TRUE(dir);
    EXPECT_EQ(*dir, tmp.root() / (prefix + "BBBBBB"));
    std::size_t folders = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.root())) ++folders;
    // The fixed folder and the five made above give 6; a seventh would mean that one was created
    // needlessly.
    EXPECT_EQ(folders, 1 + std::size(made)) << "no folder is made when one can be taken";
}

}  // namespace
}  // namespace tevra::platform
