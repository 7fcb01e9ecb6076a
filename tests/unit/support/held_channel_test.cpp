// The held channel: order across the hand-over, later sends waiting for it, the bound
// on what is held, and discarding.
#include "support/held_channel.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/recording_channel.h"

namespace tevra {
namespace {

using Json = nlohmann::ordered_json;
using tevra::testing::RecordingChannel;

Json data(const std::string& text) { return Json{{"type", "data"}, {"data", text}}; }

std::vector<std::string> texts(const RecordingChannel& channel) {
    std::vector<std::string> out;
    for (const auto& m : channel.messages()) out.push_back(m.value("data", "(exit)"));
    return out;
}

std::vector<std::string> numbered(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i < to; ++i) out.push_back("m" + std::to_string(i));
    return out;
}

// Waits, without a clock, until the channel holds as much as the next message allows.
void wait_until_full(const HeldChannel& held, std::size_t limit, std::size_t message_bytes) {
    while (held.held_bytes() + message_bytes <= limit) std::this_thread::yield();
}

TEST(HeldChannel, MessagesKeepTheirOrderAcrossTheHandOver) {
    struct Case {
        int before, after;
    } cases[] = {{0, 2}, {3, 0}, {2, 2}};
    for (const auto& c : cases) {
        HeldChannel held;
        auto target = std::make_shared<RecordingChannel>();
        for (const auto& t : numbered(0, c.before)) EXPECT_TRUE(held.send(data(t)));
        EXPECT_TRUE(target->messages().empty());
        EXPECT_TRUE(held.attach(target));
        EXPECT_EQ(held.held_bytes(), 0u);
        for (const auto& t : numbered(c.before, c.before + c.after)) EXPECT_TRUE(held.send(data(t)));
        EXPECT_TRUE(held.send(Json{{"type", "exit"}, {"code", 0}}));

        auto expected = numbered(0, c.before + c.after);
        expected.push_back("(exit)");
        EXPECT_EQ(texts(*target), expected) << c.before << " before, " << c.after << " after";
        EXPECT_TRUE(target->problems().empty());
        EXPECT_FALSE(held.attach(std::make_shared<RecordingChannel>())) << "attached once only";
    }
}

// The real channel stalls on the first held message; a send made meanwhile comes after
// everything that was held.
TEST(HeldChannel, ASendDuringTheHandOverComesAfterTheHeldMessages) {
    struct StallingChannel final : SessionChannel {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, go = false;
        std::vector<std::string> got;
        bool send(const Json& message) override {
            std::unique_lock lock(mutex);
            if (!entered) {
                entered = true;
                changed.notify_all();
                changed.wait(lock, [&] { return go; });
            }
            got.push_back(message["data"]);
            return true;
        }
    };
    HeldChannel held;
    auto target = std::make_shared<StallingChannel>();
    for (const auto& t : numbered(0, 3)) ASSERT_TRUE(held.send(data(t)));

    std::thread attacher([&] { held.attach(target); });
    {
        std::unique_lock lock(target->mutex);
        target->changed.wait(lock, [&] { return target->entered; });
    }
    std::thread later([&] { EXPECT_TRUE(held.send(data("later"))); });
    {
        std::lock_guard lock(target->mutex);
        target->go = true;
    }
    target->changed.notify_all();
    attacher.join();
    later.join();
    EXPECT_EQ(target->got, (std::vector<std::string>{"m0", "m1", "m2", "later"}));
}

// A sender of far more than the bound is held up with at most the bound kept, and goes
// on when a channel is attached (everything arrives once, in order) or stops with a
// failed send when the held messages are discarded.
TEST(HeldChannel, TheBoundHoldsASenderUpUntilAttachOrDiscard) {
    constexpr std::size_t kLimit = 200;
    constexpr int kMessages = 40;
    const std::size_t message_bytes = data("m00").dump().size();
    for (const bool attach : {true, false}) {
        HeldChannel held(kLimit);
        auto target = std::make_shared<RecordingChannel>();
        std::atomic<int> sent{0};
        std::atomic<bool> failed{false};
        std::thread sender([&] {
            for (int i = 10; i < 10 + kMessages; ++i) {
                if (!held.send(data("m" + std::to_string(i)))) {
                    failed = true;
                    break;
                }
                ++sent;
            }
        });
        wait_until_full(held, kLimit, message_bytes);
        EXPECT_LE(held.held_bytes(), kLimit);
        EXPECT_LT(sent, kMessages) << "the sender is held up";

        if (attach) {
            EXPECT_TRUE(held.attach(target));
        } else {
            held.discard();
        }
        sender.join();
        if (attach) {
            EXPECT_EQ(sent, kMessages);
            EXPECT_EQ(texts(*target), numbered(10, 10 + kMessages));
        } else {
            EXPECT_TRUE(failed);
            EXPECT_EQ(held.held_bytes(), 0u);
            EXPECT_FALSE(held.send(data("after")));
            EXPECT_FALSE(held.attach(target));
            EXPECT_TRUE(target->messages().empty());
        }
    }
}

// One message larger than the bound still gets through when nothing else is held.
TEST(HeldChannel, AMessageLargerThanTheBoundIsTakenAlone) {
    HeldChannel held(16);
    EXPECT_TRUE(held.send(data(std::string(100, 'x'))));
    auto target = std::make_shared<RecordingChannel>();
    EXPECT_TRUE(held.attach(target));
    EXPECT_EQ(target->output(), std::string(100, 'x'));
}

}  // namespace
}  // namespace tevra
