// Host-to-page deliveries: order, batching, delivery limits, page generations and the
// flow control of session channels.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "window/transport/delivery_queue.h"

namespace tevra::window {
namespace {

// Counts wake-ups and lets a test wait for the next one.
struct Waker {
    std::mutex mutex;
    std::condition_variable cv;
    int wakes = 0;

    // The function keeps a bare pointer to this Waker, so the Waker has to outlive the queue. The
    // tests declare it before the queue for that reason.
    std::function<void()> fn() {
        return [this] {
            std::lock_guard lock(mutex);
            ++wakes;
            cv.notify_all();
        };
    }
    // Waits for a total of n wake-ups since construction, not for n more. A wake-up that came
    // before the call counts, so it cannot be missed.
    void wait_for(int n) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return wakes >= n; });
    }
    int count() {
        std::lock_guard lock(mutex);
        return wakes;
    }
};

Json data(const std::string& text) { return Json{{"type", "data"}, {"data", text}}; }

TEST(DeliveryQueue, OneDeliveryCarriesEverythingQueuedInOrder) {
    Waker waker;
    auto q = std::make_shared<DeliveryQueue>(waker.fn());
    q->page_ready();
    auto channel = q->open_channel(Json(7));
    ASSERT_TRUE(channel);
    const auto gen = q->generation();

    q->push_reply(gen, 1, bridge::Outcome::success(Json("sid")));
    ASSERT_TRUE(channel->send(data("a\u001b[0m")));
    q->push_event("open-tab", Json{{"cwd", "/tmp"}});
    q->push_reply(gen, 2, bridge::Outcome::failure("sessão de terminal não encontrada: x"));
    ASSERT_TRUE(channel->send(Json{{"type", "exit"}, {"code", 0}}));
    // Dropping the channel queues its release entry behind the messages already sent, which is why
    // the "x" entry ends the batch.
    channel.reset();

    EXPECT_EQ(waker.count(), 1);  // one wake-up for the whole burst
    auto batch = q->take_batch();
    ASSERT_TRUE(batch);
    // The third field of a "c" entry is a sequence number of that channel alone: it goes 1, 2
    // although an event and a reply were queued in between.
    EXPECT_EQ(*batch,
              "[[\"r\",1,true,\"sid\"],"
              "[\"c\",7,1,{\"type\":\"data\",\"data\":\"a\\u001b[0m\"}],"
              "[\"e\",\"open-tab\",{\"cwd\":\"/tmp\"}],"
              "[\"r\",2,false,\"sessão de terminal não encontrada: x\"],"
              "[\"c\",7,2,{\"type\":\"exit\",\"code\":0}],"
              "[\"x\",7]]");
    EXPECT_FALSE(q->take_batch());
}

TEST(DeliveryQueue, NothingIsDeliveredBeforeThePageIsReady) {
    Waker waker;
    auto q = std::make_shared<DeliveryQueue>(waker.fn());
    q->push_event("open-tab", Json{{"cwd", nullptr}});
    EXPECT_FALSE(q->open_channel(Json(1)));  // no page to own a channel yet
    EXPECT_FALSE(q->take_batch());
    EXPECT_EQ(waker.count(), 0);

    q->page_ready();
    // An entry was already waiting, so page_ready itself asks for the delivery that push_event
    // could not ask for earlier.
    EXPECT_EQ(waker.count(), 1);
    EXPECT_EQ(q->take_batch(), std::optional<std::string>("[[\"e\",\"open-tab\",{\"cwd\":null}]]"));
}

TEST(DeliveryQueue, KeepsAtMostTheLimitOfDeliveriesInFlight) {
    Waker waker;
    // The first limit is the unacknowledged bytes of a channel, the second the number of
    // deliveries in flight. Two batches taken without a call to delivered therefore use up the
    // second one.
    auto q = std::make_shared<DeliveryQueue>(waker.fn(), DeliveryQueue::Limits{1024, 2});
    q->page_ready();
    q->push_event("a", 1);
    ASSERT_TRUE(q->take_batch());
    q->push_event("b", 2);
    ASSERT_TRUE(q->take_batch());
    q->push_event("c", 3);
    EXPECT_FALSE(q->take_batch());  // two in flight
    const int before = waker.count();
    q->delivered();
    EXPECT_EQ(waker.count(), before + 1);  // the waiting entry asks for a delivery
    EXPECT_EQ(q->take_batch(), std::optional<std::string>("[[\"e\",\"c\",3]]"));
}

TEST(DeliveryQueue, ChannelIdsMustBeFreshNonNegativeIntegers) {
    auto q = std::make_shared<DeliveryQueue>([] {});
    q->page_ready();
    auto first = q->open_channel(Json(3));
    ASSERT_TRUE(first);
    // The first id is well formed but still held by the open channel; the others are negative or
    // not integers.
    const Json refused[] = {Json(3), Json(-1), Json("3"), Json(1.5), Json(nullptr), Json::object()};
    for (const auto& id : refused) EXPECT_FALSE(q->open_channel(id)) << id.dump();
    first.reset();
    EXPECT_TRUE(q->open_channel(Json(3)));  // released ids may come back
}

TEST(DeliveryQueue, ALaterPageGetsNothingMeantForTheEarlierOne) {
    auto q = std::make_shared<DeliveryQueue>([] {});
    q->page_ready();
    const auto old_gen = q->generation();
    auto channel = q->open_channel(Json(1));
    ASSERT_TRUE(channel->send(data("old")));
    q->push_reply(old_gen, 1, bridge::Outcome::success(nullptr));

    // This pair starts a new generation. The message and the reply queued above are dropped, and
    // what still comes with the old generation or through the old channel is refused.
    q->page_gone();
    q->page_ready();
    q->push_reply(old_gen, 1, bridge::Outcome::success(Json("late")));
    EXPECT_FALSE(channel->send(data("late")));
    channel.reset();  // no release entry for a channel of the old page
    q->push_event("open-tab", Json{{"cwd", nullptr}});
    EXPECT_EQ(q->take_batch(), std::optional<std::string>("[[\"e\",\"open-tab\",{\"cwd\":null}]]"));
}

TEST(DeliveryQueue, InvalidUtf8IsReplacedNotThrown) {
    auto q = std::make_shared<DeliveryQueue>([] {});
    q->page_ready();
    auto channel = q->open_channel(Json(1));
    ASSERT_TRUE(channel->send(data(std::string("a\xff" "b"))));
    auto batch = q->take_batch();
    ASSERT_TRUE(batch);
    EXPECT_EQ(*batch, "[[\"c\",1,1,{\"type\":\"data\",\"data\":\"a\xef\xbf\xbd" "b\"}]]");
}

// A fast sender and a slow page: the page only ever holds what fits in the channel's
// limit, and every message arrives once, in order.
TEST(DeliveryQueue, ASenderWaitsForAcknowledgementsAndNothingIsLost) {
    Waker waker;
    constexpr std::size_t kLimit = 300;
    auto q = std::make_shared<DeliveryQueue>(waker.fn(), DeliveryQueue::Limits{kLimit, 3});
    q->page_ready();
    auto channel = q->open_channel(Json(5));
    constexpr int kMessages = 200;
    // send blocks while the channel is full, so it needs a thread of its own; the main thread
    // plays the page and makes room by acknowledging.
    std::thread sender([&] {
        for (int i = 0; i < kMessages; ++i) ASSERT_TRUE(channel->send(data("message " + std::to_string(i))));
        channel.reset();
    });

    int next = 0;
    bool released = false;
    int seen_wakes = 0;
    while (!released) {
        waker.wait_for(seen_wakes + 1);
        // The count is read before the queue is drained. A wake-up that arrives during the drain
        // is then beyond seen_wakes, and the next wait returns at once instead of hanging.
        seen_wakes = waker.count();
        while (auto batch = q->take_batch()) {
            // Measured before the acknowledgement below, while the batch just taken still counts
            // against the limit.
            EXPECT_LE(q->unacknowledged_bytes(5), kLimit);
            std::uint64_t last_seq = 0;
            for (const auto& entry : Json::parse(*batch)) {
                if (entry[0] == "x") {
                    released = true;
                    continue;
                }
                ASSERT_EQ(entry[0], "c");
                EXPECT_EQ(entry[3]["data"], "message " + std::to_string(next));
                ++next;
                last_seq = entry[2].get<std::uint64_t>();
            }
            // Acknowledging the last number covers the earlier ones of the batch. Numbers start at
            // 1, so 0 means the batch held the release entry alone.
            if (last_seq) q->ack(5, last_seq);
            // Gives back one of the three places in flight; without it take_batch would stop
            // yielding after the third batch.
            q->delivered();
        }
    }
    sender.join();
    EXPECT_EQ(next, kMessages);
}

// Several busy channels share the window, so floods cannot put megabytes ahead of a
// typed key's echo; a channel alone has all of it, and its share grows back as the
// others are acknowledged or released.
TEST(DeliveryQueue, BusyChannelsShareTheWindow) {
    const Json message = data(std::string(280, 'x'));
    const std::size_t size = message.dump().size();
    ASSERT_GT(size, 250u);
    ASSERT_LT(size, 333u);  // three fit in 1000, two do not fit in 500
    auto q = std::make_shared<DeliveryQueue>([] {}, DeliveryQueue::Limits{1000, 3, 100});
    q->page_ready();
    auto flood = q->open_channel(Json(1));
    auto other = q->open_channel(Json(2));
    // Runs a send on a thread of its own and comes back once it waits or has sent.
    auto send_aside = [&](std::atomic<bool>& done) {
        std::thread sender([&] {
            EXPECT_TRUE(flood->send(message));
            done = true;
        });
        while (q->waiting_senders() == 0 && !done) std::this_thread::yield();
        return sender;
    };

    // Alone: three messages in flight, the fourth waits.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(flood->send(message));
    std::atomic<bool> fourth{false};
    std::thread alone = send_aside(fourth);
    EXPECT_FALSE(fourth);
    q->ack(1, 3);
    alone.join();
    EXPECT_EQ(q->unacknowledged_bytes(1), size);
    q->ack(1, 4);

    // Beside another busy channel: half each, so one message and the second waits, until
    // the other is acknowledged.
    ASSERT_TRUE(other->send(data("busy")));
    ASSERT_TRUE(flood->send(message));
    std::atomic<bool> second{false};
    std::thread shared = send_aside(second);
    EXPECT_FALSE(second);
    q->ack(2, 1);
    shared.join();
    EXPECT_EQ(q->unacknowledged_bytes(1), 2 * size);

    // A released channel stops counting.
    q->ack(1, 6);
    ASSERT_TRUE(other->send(data("busy again")));
    ASSERT_TRUE(flood->send(message));
    std::atomic<bool> after_release{false};
    std::thread released = send_aside(after_release);
    EXPECT_FALSE(after_release);
    other.reset();
    released.join();
    EXPECT_EQ(q->unacknowledged_bytes(1), 2 * size);
}

TEST(DeliveryQueue, ABlockedSenderIsReleasedWhenThePageGoes) {
    for (const bool close_window : {false, true}) {
        auto q = std::make_shared<DeliveryQueue>([] {}, DeliveryQueue::Limits{10, 3});
        q->page_ready();
        auto channel = q->open_channel(Json(1));
        // The text alone has 17 characters against a limit of 10. An empty channel still takes it,
        // and the next send then has to wait.
        ASSERT_TRUE(channel->send(data("fills the channel")));
        std::atomic<int> result{-1};
        // The page may go before or after this thread reaches send; both orders must end in false,
        // stored as 0. The initial -1 would show that no result was written.
        std::thread sender([&] { result = channel->send(data("waits")) ? 1 : 0; });
        if (close_window) q->close();
        else q->page_gone();
        sender.join();
        EXPECT_EQ(result, 0) << close_window;
    }
}

}  // namespace
}  // namespace tevra::window
