// Input to sessions whose program does not read, on real pseudo-terminals: writes return
// at once up to the input limit and are refused past it, such a session is killed while
// its input waits, and everything accepted arrives in order once the program reads.
#include <filesystem>
#include <future>
#include <string>

#include <gtest/gtest.h>

#include "../session_fixture.h"
#include "pty/input_queue.h"
#include "support/scratch_folder.h"

namespace tevra::pty {
namespace {

using tevra::testing::RecordingChannel;
using tevra::testing::ScratchFolder;

constexpr std::size_t kChunk = 64 * 1024;
// The terminal itself takes far less than this before its reader must read.
constexpr std::size_t kTerminalHolds = 256 * 1024;
const std::string kFull = "entrada do terminal cheia: mais de " + std::to_string(kInputLimit) +
                          " bytes aguardariam a leitura do programa";

// Printable bytes that tell one chunk from the next, so a reordering shows.
std::string chunk(std::size_t n) {
    std::string text;
    while (text.size() < kChunk) text += std::to_string(n) + ",";
    text.resize(kChunk);
    return text;
}

// Writes chunks until one is refused; answers what was accepted and the refusal. A
// write that waits for the program never returns, and the guard fails the test.
struct Filled {
    std::string accepted;
    std::optional<HostError> refusal;
};
Filled fill(PtyManager& manager, const std::string& id) {
    auto filling = std::async(std::launch::async, [&] {
        Filled f;
        for (std::size_t n = 0; f.accepted.size() < kInputLimit + kTerminalHolds; ++n) {
            const std::string piece = chunk(n);
            auto st = manager.write(id, piece);
            if (!st.ok()) {
                f.refusal = st.error();
                break;
            }
            f.accepted += piece;
        }
        return f;
    });
    if (filling.wait_for(RecordingChannel::kHangGuard) != std::future_status::ready) {
        ADD_FAILURE() << "a write waited for the program to read";
        manager.kill(id);  // lets the write give up
    }
    return filling.get();
}

class Input : public SessionTest {};

TEST_F(Input, AProgramThatReadsNothingTakesInputUpToTheLimitThenRefusesAndIsKilled) {
    add_profile("deaf", {"-c", "stty raw -echo; echo raw-ready; sleep 1000"});
    auto s = start("deaf");
    s.channel->wait_for_output("raw-ready");

    const Filled f = fill(manager, s.id);
    ASSERT_TRUE(f.refusal.has_value()) << f.accepted.size() << " bytes accepted and nothing refused";
    EXPECT_EQ(f.refusal->kind, HostErrorKind::InputFull);
    EXPECT_EQ(f.refusal->message(), kFull);
    EXPECT_GE(f.accepted.size() + kChunk, kInputLimit);
    // Still full: the next write is refused too, whatever its size.
    EXPECT_EQ(manager.write(s.id, "x").error().kind, HostErrorKind::InputFull);

    manager.kill(s.id);
    EXPECT_EQ(s.channel->wait_exit(), 1u);
    manager.wait_idle();
    EXPECT_EQ(manager.write(s.id, "x").error().message(), "sessão de terminal não encontrada: " + s.id);
    bool dropped_logged = false;
    for (const auto& r : log.records())
        dropped_logged |= r.text.find("sessão " + s.id + ": ") == 0 && r.text.find("bytes de entrada não entregues ao encerrar") != std::string::npos;
    EXPECT_TRUE(dropped_logged) << "the dropped input is logged";
}

TEST_F(Input, EverythingAcceptedArrivesInOrderOnceTheProgramReads) {
    ScratchFolder dir;
    const std::string go = dir.path("go"), got = dir.path("got");
    // Reads nothing until `go` names how many bytes to read.
    add_profile("late", {"-c", "stty raw -echo; echo raw-ready; until [ -s '" + go + "' ]; do sleep 0.05; done; head -c \"$(cat '" +
                                   go + "')\" > '" + got + "'; echo got-all"});
    auto s = start("late");
    s.channel->wait_for_output("raw-ready");

    const Filled f = fill(manager, s.id);
    ASSERT_TRUE(f.refusal.has_value());
    // Renamed into place: the program never sees half the number.
    ScratchFolder::write(go + ".new", std::to_string(f.accepted.size()));
    std::filesystem::rename(go + ".new", go);
    s.channel->wait_for_output("got-all");
    EXPECT_EQ(s.channel->wait_exit(), 0u);
    const std::string arrived = ScratchFolder::read(got);
    ASSERT_EQ(arrived.size(), f.accepted.size());
    EXPECT_TRUE(arrived == f.accepted) << "the input arrived out of order";
}

}  // namespace
}  // namespace tevra::pty
