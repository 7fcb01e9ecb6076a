// Files on real temporary folders: what bounded reading refuses and why, the modes of
// new and replaced files and folders, and copies that are whole or absent (a full disk,
// a killed copy, a source that cannot be read).
#include "platform/files.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

#include <gtest/gtest.h>

#include "support/in_child.h"
#include "support/kill_while_saving.h"
#include "support/scratch_folder.h"

namespace tevra::platform::files {
namespace {

using testing::ScratchFolder;
namespace fs = std::filesystem;

// Reads the mode through stat, which follows links, so a link answers with the mode of its target.
// The mask 07777 drops the file type but keeps setuid, setgid and sticky next to the permission
// bits, so a stray special bit also makes a comparison with 0700 fail. If stat fails, the failure
// is recorded and the zeroed struct gives mode 0.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Grows an empty file by truncate instead of writing, so the size that stat reports is large while
// hardly any disk space is used.
void make_sparse(const fs::path& p, off_t size) {
    ScratchFolder::write(p, "");
    ASSERT_EQ(::truncate(p.c_str(), size), 0);
}

TEST(ReadRegular, RefusesWhatIsNotARegularFileOfBoundedSizeWithItsReason) {
    // A small limit keeps both sides of the edge cheap to test: 16 bytes are read whole, 17 are
    // refused.
    constexpr std::size_t kLimit = 16;
    // One kind of path and the outcome expected of it. The failure text serves twice: it is
    // compared as it stands, and its being empty means that the read must succeed.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string failure;  // empty: read whole
        bool too_large;
    };
    // Links are followed before the kind is judged: a link to a device or FIFO is refused for what
    // it points to, while a link to itself never resolves and gives ELOOP. A folder answers with
    // the system's EISDIR text, not with kNotARegularFile. Only the two size cases set too_large,
    // and their text names the actual size and the limit, here 17 and 16.
    const Case cases[] = {
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         std::string(kNotARegularFile), false},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         std::string(kNotARegularFile), false},
        {"a link to a FIFO",
         [](const fs::path& p) {
             // The FIFO gets a name of its own beside the path under test, so that the path itself
             // is the link.
             ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0600), 0);
             fs::create_symlink(p.string() + ".fifo", p);
         },
         std::string(kNotARegularFile), false},
        {"a socket",
         [](const fs::path& p) {
             const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", p.c_str());
             // Binding is what creates the socket file. The file stays after the descriptor is
             // closed, so the read meets a socket that nobody serves.
             ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
             ::close(s);
         },
         std::string(kNotARegularFile), false},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, HostError::os_error_text(EISDIR), false},
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p, p); }, HostError::os_error_text(ELOOP), false},
        {"missing", [](const fs::path&) {}, HostError::os_error_text(ENOENT), false},
        {"one byte over", [](const fs::path& p) { ScratchFolder::write(p, std::string(kLimit + 1, 'x')); },
         too_large_text(kLimit + 1, kLimit), true},
        {"64 MiB", [](const fs::path& p) { make_sparse(p, 64 << 20); }, too_large_text(64 << 20, kLimit), true},
        {"at the limit", [](const fs::path& p) { ScratchFolder::write(p, std::string(kLimit, 'x')); }, "", false},
        {"empty", [](const fs::path& p) { ScratchFolder::write(p, ""); }, "", false},
    };
    for (const auto& c : cases) {
        // A new folder for each case, since every case makes its entry under the same name.
        ScratchFolder dir;
        const auto path = dir / "file";
        c.make(path);
        // A FIFO without a writer would block a plain open() here for ever.
        const auto read = read_regular(path, kLimit);
        EXPECT_EQ(read.failure_text(), c.failure) << c.name;
        EXPECT_EQ(read.ok(), c.failure.empty()) << c.name;
        // The flag is checked apart from the text, so callers can tell an oversized file from
        // other failures without comparing messages.
        EXPECT_EQ(read.too_large, c.too_large) << c.name;
        // A read that succeeds must give the whole content, and a refused one must hand back no
        // bytes at all, not even the first 16 of a file that is too large.
        if (c.failure.empty()) EXPECT_EQ(read.data, ScratchFolder::read(path)) << c.name;
        else EXPECT_TRUE(read.data.empty()) << c.name;
    }
}

TEST(PrivateFolders, NewFoldersAreOwnerOnlyAndExistingOnesKeepTheirModes) {
    ScratchFolder dir;
    fs::create_directory(dir / "old");
    // The mode is set by chmod because create_directory applies the umask, and the check below
    // needs exactly 0755.
    ASSERT_EQ(::chmod((dir / "old").c_str(), 0755), 0);
    const mode_t umask_before = ::umask(0);  // the widest umask: the modes come from the host alone
    // Two levels are missing here, so the modes of both the intermediate and the last folder are
    // put to the test. The umask belongs to the whole process, so it is put back before an
    // assertion can leave the test.
    const auto made = create_private_folders(dir / "old/new/newer");
    ::umask(umask_before);
    ASSERT_TRUE(made.ok()) << made.error().message();
    EXPECT_EQ(mode_of(dir / "old"), 0755u);
    EXPECT_EQ(mode_of(dir / "old/new"), 0700u);
    EXPECT_EQ(mode_of(dir / "old/new/newer"), 0700u);
    // Asking for a folder that is already there is a success, so callers need not check first.
    EXPECT_TRUE(create_private_folders(dir / "old/new").ok());

    ScratchFolder::write(dir / "file", "x");
    // A plain file stands where a parent folder is needed, so the system's ENOTDIR text must come
    // through unchanged.
    const auto blocked = create_private_folders(dir / "file/sub");
    ASSERT_FALSE(blocked.ok());
    EXPECT_EQ(blocked.error().message(), HostError::os_error_text(ENOTDIR));
}

TEST(ReplaceAtomically, ANewFileIsOwnerOnlyAndAReplacedOneKeepsItsMode) {
    // The mode of the file before the save and the mode it must have afterwards. They are equal
    // except for a new file, which has no mode to keep and gets 0600.
    struct Case {
        const char* name;
        int existing_mode;  // -1: no file yet
        mode_t expected;
    };
    const Case cases[] = {
        {"new file", -1, 0600}, {"owner only", 0600, 0600}, {"group may read", 0640, 0640},
        {"everyone may read", 0644, 0644}, {"nobody may read", 0000, 0000},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        const auto target = dir / "f.json";
        if (c.existing_mode >= 0) {
            ScratchFolder::write(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.existing_mode)), 0);
        }
        ScratchFolder::write(dir / "f.json.tmp", "left over");  // a temporary file of a killed save
        // The leftover is open to everyone, so a save that reused it without setting the mode
        // would show up as 0666 on the target.
        ASSERT_EQ(::chmod((dir / "f.json.tmp").c_str(), 0666), 0);
        const mode_t umask_before = ::umask(0);
        // With the umask at 0, nothing but the code under test narrows the modes. A new file that
        // relied on the umask would come out too wide.
        const auto replaced = replace_atomically(target, dir / "f.json.tmp", "new");
        ::umask(umask_before);
        ASSERT_TRUE(replaced.ok()) << c.name << ": " << replaced.error().message();
        EXPECT_EQ(mode_of(target), c.expected) << c.name;
        EXPECT_EQ(ScratchFolder::read(target), "new") << c.name;
        // The temporary name must be gone after a success, including the leftover that stood there
        // before the call.
        EXPECT_FALSE(fs::exists(dir / "f.json.tmp")) << c.name;
    }
}

TEST(ReplaceAtomically, NeverWritesThroughALinkOrIntoAFifoInTheTemporaryFilesPlace) {
    ScratchFolder dir;
    ScratchFolder::write(dir / "elsewhere", "not mine");
    // The temporary path is a link to a file that must stay untouched. Opening it in the ordinary
    // way would follow the link and overwrite that file.
    fs::create_symlink(dir / "elsewhere", dir / "a.tmp");
    const auto linked = replace_atomically(dir / "a", dir / "a.tmp", "data");
    ASSERT_FALSE(linked.ok());
    // ELOOP is the error open gives when told not to follow a link and the last part of the path
    // is one.
    EXPECT_EQ(linked.error().message(), HostError::os_error_text(ELOOP));
    EXPECT_EQ(ScratchFolder::read(dir / "elsewhere"), "not mine");
    // The refusal must come before anything is put at the target, so no file may appear there.
    EXPECT_FALSE(fs::exists(dir / "a"));

    ASSERT_EQ(::mkfifo((dir / "b.tmp").c_str(), 0600), 0);  // no reader: a plain open() would wait for one
    const auto fifo = replace_atomically(dir / "b", dir / "b.tmp", "data");
    ASSERT_FALSE(fifo.ok());
    // ENXIO is the error of a non-blocking open for writing on a FIFO that has no reader, so the
    // call returns at once instead of hanging.
    EXPECT_EQ(fifo.error().message(), HostError::os_error_text(ENXIO));
    EXPECT_FALSE(fs::exists(dir / "b"));
}

TEST(CopyAtomically, CopiesEveryByteWithTheSourcesMode) {
    ScratchFolder dir;
    std::string big(5 << 20, '\0');
    // Within a block of 4096 bytes the pattern repeats every 256, and each block is shifted by
    // one: byte 0 is 0, byte 4096 is 28672 + 1, which is 1 as a char. A block that is lost or
    // swapped with its neighbour therefore changes the content.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 4096);
    ScratchFolder::write(dir / "src", big);
    ASSERT_EQ(::chmod((dir / "src").c_str(), 0640), 0);
    ScratchFolder::write(dir / "dst", "earlier copy");
    // The earlier copy has another mode than the source, so the 0640 expected below can only come
    // from the source. replace_atomically differs here: it keeps the mode of the file it replaces.
    ASSERT_EQ(::chmod((dir / "dst").c_str(), 0644), 0);
    const auto copied = copy_atomically(dir / "src", dir / "dst", dir / "dst.tmp");
    ASSERT_TRUE(copied.ok()) << copied.error().message();
    EXPECT_EQ(ScratchFolder::read(dir / "dst"), big);
    EXPECT_EQ(mode_of(dir / "dst"), 0640u);
    EXPECT_FALSE(fs::exists(dir / "dst.tmp"));
}

TEST(CopyAtomically, ASourceThatCannotBeReadWritesNothing) {
    // A source that is refused and the exact text expected, either the system's or
    // kNotARegularFile.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    const Case cases[] = {
        {"a link loop", [](const fs::path& p) { fs::create_symlink(p, p); }, HostError::os_error_text(ELOOP)},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, std::string(kNotARegularFile)},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         std::string(kNotARegularFile)},
        {"missing", [](const fs::path&) {}, HostError::os_error_text(ENOENT)},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        c.make(dir / "src");
        // An earlier copy is in place, so a copy that touched the destination before it had
        // checked the source would be noticed.
        ScratchFolder::write(dir / "dst", "earlier copy");
        const auto copied = copy_atomically(dir / "src", dir / "dst", dir / "dst.tmp");
        ASSERT_FALSE(copied.ok()) << c.name;
        EXPECT_EQ(copied.error().message(), c.error) << c.name;
        EXPECT_EQ(ScratchFolder::read(dir / "dst"), "earlier copy") << c.name;
        EXPECT_FALSE(fs::exists(dir / "dst.tmp")) << c.name;
    }
}

TEST(CopyAtomically, AFailedCopyReportsTheSystemsTextAndLeavesTheEarlierCopy) {
    // Each runs in a child: as root, modes do not stop reading, so that copy runs as an
    // unprivileged user; writes past a file size limit fail as on a disk that fills up
    // in the middle of the copy.
    struct Case {
        const char* name;
        mode_t source_mode;
        // Runs in the child just before the copy and answers whether the condition holds there. It
        // gets the scratch folder because an unprivileged user must still be able to work in it.
        std::function<bool(const fs::path&)> condition;
        int error;
    };
    // The limit of 64 KiB is a quarter of the 256 KiB source, so the second case fails after part
    // of the data has been written, with EFBIG as its error.
    const Case cases[] = {
        {"without read permission", 0000, [](const fs::path& dir) { return testing::become_unprivileged(dir); },
         EACCES},
        {"on a full disk", 0600, [](const fs::path&) { return testing::limit_file_size(64 << 10); }, EFBIG},
    };
    for (const auto& c : cases) {
        ScratchFolder dir;
        const std::string source(256 << 10, 's');
        ScratchFolder::write(dir / "src", source);
        ASSERT_EQ(::chmod((dir / "src").c_str(), c.source_mode), 0);
        ScratchFolder::write(dir / "dst", "earlier copy");
        // The changed user and the file size limit end with the child, so the parent and the later
        // tests keep their own. The outcome comes back as text.
        const std::string answer = testing::in_child([&] {
            // This text matches no expected error, so a condition that could not be set fails the
            // test instead of passing unnoticed.
            if (!c.condition(dir.root())) return std::string("the condition could not be set");
            const auto copied = copy_atomically(dir / "src", dir / "dst", dir / "dst.tmp");
            return copied.ok() ? std::string("copied") : copied.error().message();
        });
        EXPECT_EQ(answer, HostError::os_error_text(c.error)) << c.name;
        EXPECT_EQ(ScratchFolder::read(dir / "dst"), "earlier copy") << c.name;
        EXPECT_EQ(ScratchFolder::read(dir / "src"), source) << c.name;
        // The half-written temporary file must be removed by the failing call itself, not left for
        // the next copy.
        EXPECT_FALSE(fs::exists(dir / "dst.tmp")) << c.name;
    }
}

// A child copies in a loop and is killed right after a random number of copies, so the
// kill lands inside one.
TEST(CopyAtomically, AKilledCopyNeverLeavesAPartialCopy) {
    ScratchFolder dir;
    // At 8 MiB a copy takes long enough for a kill to land in the middle of it.
    const std::string source(8 << 20, 'b');
    ScratchFolder::write(dir / "src", source);
    std::mt19937 rng(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        ASSERT_TRUE(testing::kill_while_saving(
            [&](unsigned) { return copy_atomically(dir / "src", dir / "dst", dir / "dst.tmp").ok(); },
            std::chrono::microseconds(40000), rng))
            << "round " << round;
        // No destination is a valid outcome, since the kill may come before the first copy is
        // complete. If the file is there, it must have its full size.
        if (fs::exists(dir / "dst")) {
            EXPECT_EQ(fs::file_size(dir / "dst"), source.size()) << "round " << round;
        }
        // The next round must start without a destination, or a whole copy from this round would
        // pass for its result. The temporary file is not removed here, so a round may also begin
        // with the remains of a killed copy.
        fs::remove(dir / "dst");
    }
}

TEST(CreateOwnerOnly, MakesAMissingFileOwnerOnlyAndLeavesAnExistingOne) {
    ScratchFolder dir;
    const mode_t umask_before = ::umask(0);
    const auto made = create_owner_only(dir / "new.log");
    ::umask(umask_before);
    ASSERT_TRUE(made.ok());
    EXPECT_EQ(mode_of(dir / "new.log"), 0600u);

    // The existing file has content and a mode other than 0600, so both truncating it and
    // resetting its mode would show.
    ScratchFolder::write(dir / "old.log", "kept");
    ASSERT_EQ(::chmod((dir / "old.log").c_str(), 0640), 0);
    ASSERT_TRUE(create_owner_only(dir / "old.log").ok());
    EXPECT_EQ(mode_of(dir / "old.log"), 0640u);
    EXPECT_EQ(ScratchFolder::read(dir / "old.log"), "kept");
}

}  // namespace
}  // namespace tevra::platform::files
