// Attaching a new receiver to a running session, as a page that came back after its
// process died does: the session's recent output first, then its live output and exit,
// on the same shell; the live session ids; unknown and ended sessions.
#include <gmock/gmock.h>

#include <algorithm>

#include "../session_fixture.h"
#include "pty/manager.h"
#include "support/log.h"

namespace tevra::pty {
namespace {

using ::testing::HasSubstr;
using tevra::testing::RecordingChannel;

TEST_F(SessionTest, AnAttachedReceiverGetsTheRecentOutputThenTheSameShellsLiveOutput) {
    add_profile("counter", {"-c", "i=0; while :; do i=$((i+1)); echo n=$i.; sleep 0.02; done"});
    auto s = start("counter");
    s.channel->wait_for_output("n=5.");
    EXPECT_THAT(manager.session_ids(), ::testing::Contains(s.id));

    auto attached = std::make_shared<RecordingChannel>();
    ASSERT_TRUE(manager.attach(s.id, attached).ok());
    const auto before = s.channel->output();
    // The count goes on past what the first receiver saw: the shell was not restarted.
    const auto last_seen = RecordingChannel::count(before, "n=");
    const std::string later = "n=" + std::to_string(last_seen + 3) + ".";
    const auto out = attached->wait_for_output(later);
    EXPECT_THAT(out, HasSubstr(later));
    EXPECT_EQ(out.rfind("n=1.", 0), 0u) << "the replay starts with the session's first output";
    EXPECT_EQ(RecordingChannel::count(out, "n=1."), 1u) << "nothing doubled";
    EXPECT_EQ(out.compare(0, before.size(), before), 0) << "the replay is what the first receiver got";
    EXPECT_TRUE(log.contains({log::kPtyTarget, spdlog::level::info,
                              "sessão " + s.id + " reanexada: saída recente reenviada, saída ao vivo a seguir"}));

    manager.kill(s.id);
    EXPECT_EQ(attached->wait_exit(), 1u);
    EXPECT_FALSE(s.channel->exited()) << "the exit goes to the attached receiver only";
    EXPECT_TRUE(attached->problems().empty());
    manager.wait_idle();
    EXPECT_THAT(manager.session_ids(), ::testing::Not(::testing::Contains(s.id)));
}

TEST_F(SessionTest, AttachingToAnUnknownOrEndedSessionIsRefused) {
    add_profile("quick", {"-c", "exit 0"});
    auto s = start("quick");
    ASSERT_EQ(s.channel->wait_exit(), 0u);
    for (const std::string& id : {s.id, std::string("no-such-session")}) {
        auto st = manager.attach(id, std::make_shared<RecordingChannel>());
        ASSERT_FALSE(st.ok()) << id;
        EXPECT_EQ(st.error().message(), "sessão de terminal não encontrada: " + id);
    }
}

}  // namespace
}  // namespace tevra::pty
