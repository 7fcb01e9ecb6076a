// Windows shell detection over a fake machine whose files are real files in a
// temporary folder: PowerShell 7 candidates, Git roots, the WSL listing and its limit.
#include "shells/detect_windows.h"

#include <chrono>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shells/slug.h"
#include "support/fake_machine.h"

namespace tevra::shells {
namespace {

using platform::ProcessResult;
using platform::RegistryHive;
using platform::RegistryValueType;
using testing::FakeMachine;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using Strings = std::vector<std::string>;

// Runs Windows shell detection against a FakeMachine that each case fills with variables, files,
// registry values and a scripted WSL listing. Detection returns an ordered list of profiles, which
// the tests compare by id, by command or as whole profiles. The machine also records what it was
// asked to do: started() holds the launch of the WSL listing, and runs() holds the command that
// ends a hung one. The text steps behind detection, which are the Git root from a git.exe path,
// the decoding of the listing and the slug used in ids, are tested directly without a machine.
const std::string kWin = "C:\\Windows";
const std::string kWsl = "C:\\Windows\\System32\\wsl.exe";

// UTF-16LE bytes of an ASCII text.
std::string utf16le(std::string_view text, bool bom = false) {
    std::string out = bom ? std::string("\xFF\xFE") : std::string();
    for (char c : text) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Returns a pointer into the caller's vector, so the vector must be kept in a variable while the
// result is used; the pointer would dangle if a temporary were passed. An id that is not there
// gives nullptr, which the callers turn into an empty optional.
const Profile* find(const std::vector<Profile>& ps, std::string_view id) {
    for (const auto& p : ps) {
        if (p.id == id) return &p;
    }
    return nullptr;
}

// Keeps the order of the list, so an ElementsAre check on the result covers the order of the
// profiles and the absence of extra ones as well as their presence.
Strings ids(const std::vector<Profile>& ps) {
    Strings out;
    for (const auto& p : ps) out.push_back(p.id);
    return out;
}

TEST(DetectWindows, EveryShellInOrder) {
    FakeMachine m;
    // ComSpec names cmd2.exe, which is not created as a file. The cmd profile is still expected
    // with that command, so the variable is taken at its word, while the other shells need their
    // files.
    m.vars = {{"SystemRoot", kWin}, {"ProgramFiles", "C:\\Program Files"}, {"ComSpec", "C:\\Windows\\cmd2.exe"}};
    m.file("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    m.file("C:\\Program Files\\PowerShell\\7\\pwsh.exe");
    m.file("C:\\Program Files\\Git\\bin\\bash.exe");
    m.file(kWsl);
    // The leading 0 is the exit code; the failure test further down uses 1 there to have the same
    // kind of listing rejected.
    m.listing.result = ProcessResult{0, utf16le("Ubuntu-22.04\r\nDebian\r\n", true)};

    Profile ps;
    ps.id = "powershell", ps.name = "Windows PowerShell", ps.icon = "powershell";
    ps.command = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe", ps.args = {"-NoLogo"};
    Profile pwsh;
    pwsh.id = "pwsh", pwsh.name = "PowerShell 7", pwsh.icon = "powershell";
    pwsh.command = "C:\\Program Files\\PowerShell\\7\\pwsh.exe", pwsh.args = {"-NoLogo"};
    Profile cmd;
    cmd.id = "cmd", cmd.name = "Prompt de Comando", cmd.icon = "cmd", cmd.command = "C:\\Windows\\cmd2.exe";
    Profile git;
    git.id = "git-bash", git.name = "Git Bash", git.icon = "git";
    git.command = "C:\\Program Files\\Git\\bin\\bash.exe", git.args = {"--login", "-i"};
    git.env = {{"CHERE_INVOKING", "1"}};
    Profile ubuntu;
    ubuntu.id = "wsl-ubuntu-22-04", ubuntu.name = "Ubuntu-22.04 (WSL)", ubuntu.icon = "linux";
    ubuntu.command = kWsl, ubuntu.args = {"-d", "Ubuntu-22.04"};
    // Both distributions share wsl.exe as command and the linux icon. Only the id, the name and
    // the argument after -d tell them apart, and that argument keeps the distribution's own
    // spelling while the id uses the slug.
    Profile debian = ubuntu;
    debian.id = "wsl-debian", debian.name = "Debian (WSL)", debian.args = {"-d", "Debian"};
    std::vector<Profile> expected = {ps, pwsh, cmd, git, ubuntu, debian};
    for (auto& p : expected) p.source = ProfileSource::Detected;

    EXPECT_EQ(detect_windows_profiles(m), expected);
    // The listing has to be started exactly once. An empty runs() shows that nothing had to be
    // ended, since the hung listing test finds its taskkill call there.
    EXPECT_THAT(m.started(), ElementsAre(Strings{kWsl, "-l", "-q"}));
    EXPECT_TRUE(m.runs().empty());
}

// Missing, empty and undecodable variables have to behave alike. The default command prompt
// follows the Windows folder, so SystemRoot D:\Win without ComSpec gives D:\Win\System32\cmd.exe,
// while a usable ComSpec replaces that path entirely.
TEST(DetectWindows, WindowsFolderAndComSpecFallBacks) {
    struct Case {
        std::optional<std::string> system_root, comspec;
        std::string windows, cmd;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, "C:\\Windows", "C:\\Windows\\System32\\cmd.exe"},
        {"", "", "C:\\Windows", "C:\\Windows\\System32\\cmd.exe"},
        {"\xff", "\xfe", "C:\\Windows", "C:\\Windows\\System32\\cmd.exe"},  // not valid Unicode
        {"D:\\Win", std::nullopt, "D:\\Win", "D:\\Win\\System32\\cmd.exe"},
        {"D:\\Win", "E:\\cmd.exe", "D:\\Win", "E:\\cmd.exe"},
    };
    for (const auto& c : cases) {
        FakeMachine m;
        // An unset optional leaves the variable undefined, while "" defines it as empty; both lead
        // to the fallback. The spelling here differs from the SystemRoot and ComSpec of the test
        // above, so the lookup must ignore case.
        if (c.system_root) m.vars["SYSTEMROOT"] = *c.system_root;
        if (c.comspec) m.vars["comspec"] = *c.comspec;
        // The two files exist only under the folder the case expects. Finding the powershell
        // profile, and later the wsl.exe path in started(), therefore proves which Windows folder
        // was used.
        m.file(c.windows + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
        m.file(c.windows + "\\System32\\wsl.exe");
        const auto profiles = detect_windows_profiles(m);
        EXPECT_THAT(ids(profiles), ElementsAre("powershell", "cmd")) << c.windows;
        EXPECT_EQ(find(profiles, "cmd")->command, c.cmd);  // present even though missing
        EXPECT_THAT(m.started(), ElementsAre(Strings{c.windows + "\\System32\\wsl.exe", "-l", "-q"}));
    }
}

// A pwsh.exe on PATH wins, unless it lies in WindowsApps, which is passed over. Otherwise the
// folders under ProgramFiles\PowerShell compete: stable beats preview first, and the leading
// number decides next, so 6 wins over 7-preview but loses to 7.
TEST(DetectWindows, PowerShell7Candidates) {
    struct Case {
        std::string label;
        std::string path_var;          // PATH of the host
        Strings path_files;            // pwsh.exe files along PATH
        Strings versions;              // folders under ProgramFiles\PowerShell that hold pwsh.exe
        Strings empty_versions;        // folders without pwsh.exe
        std::optional<std::string> expected;
    };
    const std::string pf = "C:\\Program Files\\PowerShell\\";
    const std::string apps = "C:\\Users\\u\\AppData\\Local\\Microsoft\\WindowsApps";
    // Names that give no usable number count as 0, so both "latest" and 99999999999, too big for
    // 32 bits, lose to 1. "7.0" and "7.4" both count as 7, and the later entry wins the tie. The
    // preview suffix is matched with its exact case, so 8-Preview ranks as a stable 8. Quotes
    // protect a semicolon in PATH: "C:\a;b" is one folder, not two.
    const Case cases[] = {
        {"7 beats 7-preview", "", {}, {"7", "7-preview"}, {}, pf + "7\\pwsh.exe"},
        {"stable 6 beats 7-preview", "", {}, {"6", "7-preview"}, {}, pf + "6\\pwsh.exe"},
        {"8 beats 7", "", {}, {"7", "8"}, {}, pf + "8\\pwsh.exe"},
        {"no pwsh.exe, no candidate", "", {}, {"6"}, {"7"}, pf + "6\\pwsh.exe"},
        {"latest counts as 0", "", {}, {"latest"}, {}, pf + "latest\\pwsh.exe"},
        {"1 beats latest", "", {}, {"1", "latest"}, {}, pf + "1\\pwsh.exe"},
        {"too large counts as 0", "", {}, {"1", "99999999999"}, {}, pf + "1\\pwsh.exe"},
        {"tie: the later entry", "", {}, {"7.0", "7.4"}, {}, pf + "7.4\\pwsh.exe"},
        {"previews only", "", {}, {"7-preview", "8-preview"}, {}, pf + "8-preview\\pwsh.exe"},
        {"Preview is not preview", "", {}, {"7", "8-Preview"}, {}, pf + "8-Preview\\pwsh.exe"},
        {"nothing", "", {}, {}, {}, std::nullopt},
        {"only WindowsApps", apps, {apps + "\\pwsh.exe"}, {}, {}, std::nullopt},
        {"WindowsApps, then ProgramFiles", apps, {apps + "\\pwsh.exe"}, {"7"}, {}, pf + "7\\pwsh.exe"},
        {"PATH wins", "C:\\tools;" + pf + "7", {"C:\\tools\\pwsh.exe"}, {"7"}, {}, "C:\\tools\\pwsh.exe"},
        {"quoted PATH entry", "\"C:\\a;b\"", {"C:\\a;b\\pwsh.exe"}, {}, {}, "C:\\a;b\\pwsh.exe"},
    };
    for (const auto& c : cases) {
        FakeMachine m;
        m.vars = {{"ProgramFiles", "C:\\Program Files"}, {"PATH", c.path_var}};
        for (const auto& f : c.path_files) m.file(f);
        for (const auto& v : c.versions) m.file(pf + v + "\\pwsh.exe");
        // A version folder without pwsh.exe must not take part in the ranking, or the empty 7
        // would hide the usable 6.
        for (const auto& v : c.empty_versions) m.folder(pf + v);
        const auto profiles = detect_windows_profiles(m);
        const auto* pwsh = find(profiles, "pwsh");
        EXPECT_EQ(pwsh ? std::optional(pwsh->command) : std::nullopt, c.expected) << c.label;
    }
}

// The file sits in the usual place, yet an empty ProgramFiles gives no profile: unlike the Windows
// folder, this variable has no built-in default to fall back to.
TEST(DetectWindows, PowerShell7WithoutProgramFiles) {
    FakeMachine m;
    m.file("C:\\Program Files\\PowerShell\\7\\pwsh.exe");
    m.vars = {{"ProgramFiles", ""}};
    EXPECT_THAT(ids(detect_windows_profiles(m)), ElementsAre("cmd"));
}

// Works on the text of the path alone. The folder above the root can be cmd, bin, or bin below usr
// or a mingw folder, in any case and with either slash. In mingit\bin only bin is removed, since
// mingit is the root itself. A git.exe directly in some other folder, or without a folder, gives
// no root.
TEST(GitRootFrom, FolderLayouts) {
    struct Case {
        std::string git_exe;
        std::optional<std::string> root;
    };
    const Case cases[] = {
        {"C:\\Tools\\Git\\mingw64\\bin\\git.exe", "C:\\Tools\\Git"},
        {"C:\\Tools\\Git\\cmd\\git.exe", "C:\\Tools\\Git"},
        {"C:\\Tools\\Git\\usr\\bin\\git.exe", "C:\\Tools\\Git"},
        {"C:\\Tools\\Git\\MINGW32\\BIN\\git.exe", "C:\\Tools\\Git"},
        {"C:\\Tools\\mingit\\bin\\git.exe", "C:\\Tools\\mingit"},
        {"C:\\Tools\\git.exe", std::nullopt},
        {"C:\\Tools\\Git/cmd/git.exe", "C:\\Tools\\Git"},
        {"git.exe", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(git_root_from(c.git_exe), c.root) << c.git_exe;
}

// A root counts only if it holds bin\bash.exe, so a registered folder without it lets the search
// go on to the next source. The machine hive is asked before the user hive, and ProgramFiles
// before ProgramW6432.
TEST(DetectWindows, GitRootsInOrder) {
    using Hive = RegistryHive;
    using Type = RegistryValueType;
    struct RegValue {
        Hive hive;
        Type type;
        std::u16string data;
    };
    struct Case {
        std::string label;
        std::vector<RegValue> registry;
        std::map<std::string, std::string> vars;
        Strings roots_with_bash;
        std::optional<std::string> expected_root;
    };
    const auto sz = Type::String;
    // The explicit length keeps the two trailing NULs, which a plain literal would lose: seven
    // characters for C:\MGit plus two makes 9. Detection has to drop them to arrive at C:\MGit.
    const std::u16string machine_root(u"C:\\MGit\0\0", 9);
    // Several cases plant a bash.exe where a wrong reading would find it. %X%\Git exists beside
    // C:\Git, so the expected path shows that the text is used as written. An empty ProgramFiles
    // must not lead to the relative folder Git, and C:\Tools\git.exe must not make C: a root,
    // although bash.exe is there in both cases.
    const Case cases[] = {
        {"machine wins over user",
         {{Hive::LocalMachine, sz, machine_root}, {Hive::CurrentUser, sz, u"C:\\UGit"}},
         {},
         {"C:\\MGit", "C:\\UGit"},
         "C:\\MGit"},
        {"user when machine has no bash",
         {{Hive::LocalMachine, sz, machine_root}, {Hive::CurrentUser, sz, u"C:\\UGit"}},
         {},
         {"C:\\UGit"},
         "C:\\UGit"},
        {"expand text is not expanded", {{Hive::LocalMachine, Type::ExpandString, u"%X%\\Git"}}, {{"X", "C:"}},
         {"%X%\\Git", "C:\\Git"}, "%X%\\Git"},
        {"other types skipped", {{Hive::LocalMachine, Type::Other, u"C:\\MGit"}}, {}, {"C:\\MGit"}, std::nullopt},
        {"multi text joins with line feeds", {{Hive::CurrentUser, Type::MultiString, std::u16string(u"C:\\a\0b\0\0", 8)}},
         {}, {"C:\\a\nb"}, "C:\\a\nb"},
        {"ProgramFiles", {}, {{"ProgramFiles", "C:\\PF"}, {"ProgramW6432", "C:\\PW"}}, {"C:\\PF\\Git", "C:\\PW\\Git"},
         "C:\\PF\\Git"},
        {"ProgramW6432", {}, {{"ProgramFiles", "C:\\PF"}, {"ProgramW6432", "C:\\PW"}}, {"C:\\PW\\Git"}, "C:\\PW\\Git"},
        {"LOCALAPPDATA", {}, {{"LOCALAPPDATA", "C:\\L"}}, {"C:\\L\\Programs\\Git"}, "C:\\L\\Programs\\Git"},
        {"empty variable skipped", {}, {{"ProgramFiles", ""}}, {"Git"}, std::nullopt},
        {"from git.exe on PATH", {}, {{"PATH", "C:\\Tools\\Git\\mingw64\\bin"}}, {"C:\\Tools\\Git"}, "C:\\Tools\\Git"},
        {"git.exe in a plain folder", {}, {{"PATH", "C:\\Tools"}}, {"C:"}, std::nullopt},
        {"nothing", {}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        FakeMachine m;
        for (const auto& v : c.registry) m.reg.set_raw(v.hive, "SOFTWARE\\GitForWindows", "InstallPath", v.type, v.data);
        m.vars = c.vars;
        for (const auto& r : c.roots_with_bash) m.file(r + "\\bin\\bash.exe");
        // Both git.exe files exist in every case but matter only when the case's PATH names their
        // folder, so they do not disturb the registry and variable cases.
        m.file("C:\\Tools\\Git\\mingw64\\bin\\git.exe");
        m.file("C:\\Tools\\git.exe");
        const auto profiles = detect_windows_profiles(m);
        const auto* git = find(profiles, "git-bash");
        EXPECT_EQ(git ? std::optional(git->command) : std::nullopt,
                  c.expected_root ? std::optional(*c.expected_root + "\\bin\\bash.exe") : std::nullopt)
            << c.label;
    }
}

// The encoding has to be told from the bytes. A BOM or UTF-16 text without one is recognised, but
// an even length or a stray NUL is not enough: the 12 bytes with one NUL that hold Arch are read
// as UTF-8. Names keep the order of the listing, and helper distributions are dropped even when
// written with capitals, as in Docker-Desktop.
TEST(WslDistributions, ListingDecoding) {
    struct Case {
        std::string label;
        std::string output;
        Strings names;
    };
    const Case cases[] = {
        {"UTF-16 with BOM, CRs and NULs", utf16le("Ubuntu\r\nDebian\r\n", true) + std::string(4, '\0'),
         {"Ubuntu", "Debian"}},
        {"UTF-16 without BOM", utf16le("Ubuntu-22.04\n"), {"Ubuntu-22.04"}},
        {"UTF-8", "Ubuntu\r\n\r\nDebian", {"Ubuntu", "Debian"}},
        {"helpers skipped", utf16le("docker-desktop-data\r\nDocker-Desktop\r\nRancher-Desktop\r\nAlpine\r\n"),
         {"Alpine"}},
        {"blank and NUL lines dropped", std::string("  \n\0\n\tArch \n", 12), {"Arch"}},
        {"Unicode spaces and BOM trimmed", "\xEF\xBB\xBF\xC2\xA0Kali\xE2\x80\x83\n", {"Kali"}},
        {"invalid UTF-8 replaced", "Deb\xFFian\n", {"Deb\xEF\xBF\xBDian"}},
        {"inner blanks kept", utf16le("My Distro\r\n"), {"My Distro"}},
        {"odd length is UTF-8", std::string("A\0B", 3), {std::string("A\0B", 3)}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) EXPECT_THAT(wsl_distributions(c.output), ElementsAreArray(c.names)) << c.label;
}

// Replaced characters are not merged, so two spaces give two dashes, and a character of several
// bytes gives one: the two bytes of é become a single dash in d-bian. That literal is split in two
// because a hex escape would otherwise take the following b as another digit.
TEST(Slug, OneCharacterPerCharacter) {
    const std::pair<std::string, std::string> cases[] = {
        {"Ubuntu-22.04", "ubuntu-22-04"},
        {"Debian", "debian"},
        {"openSUSE_Tumbleweed", "opensuse-tumbleweed"},
        {"Ubuntu  24.04 LTS", "ubuntu--24-04-lts"},
        {"D\xC3\xA9" "bian", "d-bian"},
        {"", ""},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(slug(name), expected) << name;
}

// Each failure has to cost only the WSL profiles, and cmd still comes back. Where a result is
// scripted, it holds a valid Ubuntu listing, so using it despite the failure would show up as an
// extra profile.
TEST(DetectWindows, ListingFailuresGiveNoWslProfiles) {
    struct Case {
        std::string label;
        bool wsl_exists;
        FakeMachine::ListingScript script;
        bool started;
    };
    const std::string listing = utf16le("Ubuntu\r\n");
    const Case cases[] = {
        {"no wsl.exe", false, {true, false, ProcessResult{0, listing}}, false},
        {"cannot start", true, {false, false, ProcessResult{0, listing}}, true},
        {"non-zero exit", true, {true, false, ProcessResult{1, listing}}, true},
        {"waiting failed", true, {true, false, std::nullopt}, true},
    };
    for (const auto& c : cases) {
        FakeMachine m;
        if (c.wsl_exists) m.file(kWsl);
        m.listing = c.script;
        EXPECT_THAT(ids(detect_windows_profiles(m)), ElementsAre("cmd")) << c.label;
        // started() counts attempts, not successes: the case that cannot start still expects 1,
        // and only a missing wsl.exe expects 0.
        EXPECT_EQ(m.started().size(), c.started ? 1U : 0U) << c.label;
        EXPECT_TRUE(m.runs().empty()) << c.label;
    }
}

TEST(DetectWindows, HungListingIsEndedAfterTheLimit) {
    FakeMachine m;
    m.file(kWsl);
    m.file("C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
    m.listing.hangs = true;

    // The steady clock is not moved by changes to the system time. The two extra seconds leave
    // room for ending the process and for a slow test machine; only the upper bound is checked.
    const auto start = std::chrono::steady_clock::now();
    const auto profiles = detect_windows_profiles(m);
    const auto waited = std::chrono::steady_clock::now() - start;

    EXPECT_LT(waited, kWslListingLimit + std::chrono::seconds(2));
    EXPECT_THAT(ids(profiles), ElementsAre("powershell", "cmd"));
    // The listing is ended by its process id, and /F forces it. The profiles found without WSL are
    // still returned.
    EXPECT_THAT(m.runs(), ElementsAre(Strings{"taskkill", "/PID", "4242", "/F"}));
}

}  // namespace
}  // namespace tevra::shells
