// The input queue on its own: the limit counts every byte not yet written, a refused
// push adds nothing, a waiting writer is woken by input and by the close, and a closed
// queue answers with its reason.
#include <future>

#include <gtest/gtest.h>

#include "pty/input_queue.h"

namespace tevra::pty {
namespace {

const std::string kFull = "entrada do terminal cheia: mais de 10 bytes aguardariam a leitura do programa";

TEST(InputQueue, TheLimitCountsWaitingAndTakenBytesAndARefusedPushAddsNothing) {
    InputQueue queue(10);
    ASSERT_TRUE(queue.push("abcdef").ok());
    auto over = queue.push("ghijk");
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error().kind, HostErrorKind::InputFull);
    EXPECT_EQ(over.error().message(), kFull);
    ASSERT_TRUE(queue.push("ghij").ok());
    EXPECT_EQ(queue.take(), "abcdefghij");
    // Taken but not yet written: still held against the limit.
    EXPECT_FALSE(queue.push("k").ok());
    queue.written();
    ASSERT_TRUE(queue.push("k").ok());
    EXPECT_FALSE(queue.push(std::string(11, 'x')).ok());
    EXPECT_EQ(queue.take(), "k");
}

TEST(InputQueue, AWaitingTakeIsWokenByInputAndByTheClose) {
    InputQueue queue(10);
    auto first = std::async(std::launch::async, [&] { return queue.take(); });
    ASSERT_TRUE(queue.push("ab").ok());
    EXPECT_EQ(first.get(), "ab");
    queue.written();
    auto second = std::async(std::launch::async, [&] { return queue.take(); });
    EXPECT_EQ(queue.close(HostError::session_not_found("s1")), std::optional<std::size_t>(0));
    EXPECT_EQ(second.get(), "");
}

TEST(InputQueue, AClosedQueueDropsWhatWaitsAndAnswersWithItsReason) {
    InputQueue queue(10);
    ASSERT_TRUE(queue.push("abc").ok());
    EXPECT_EQ(queue.take(), "abc");
    ASSERT_TRUE(queue.push("de").ok());
    // Both the taken and the waiting bytes may not have reached the shell.
    EXPECT_EQ(queue.close(HostError::io("Input/output error (os error 5)")), std::optional<std::size_t>(5));
    auto refused = queue.push("f");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message(), "Input/output error (os error 5)");
    EXPECT_EQ(queue.take(), "");
    EXPECT_EQ(queue.close(HostError::session_not_found("s1")), std::nullopt);
    EXPECT_EQ(queue.push("f").error().message(), "sessão de terminal não encontrada: s1");
}

}  // namespace
}  // namespace tevra::pty
