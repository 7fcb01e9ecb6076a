// Desktop notifications on a private session bus that has no notification service: the
// failure is logged once, however many notifications are shown, and nothing else happens.
#include "window/gtk/desktop_notifications.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include "support/captured_log.h"

namespace tevra::window {
namespace {

// A session bus of the test's own (dbus-daemon), the process's session bus while it lives.
class PrivateSessionBus {
public:
    PrivateSessionBus() : bus_(g_test_dbus_new(G_TEST_DBUS_NONE)) { g_test_dbus_up(bus_); }
    ~PrivateSessionBus() {
        g_test_dbus_down(bus_);
        g_object_unref(bus_);
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

private:
    GTestDBus* bus_;
};

int unavailable_warnings(const testing::CapturedLog& log) {
    int n = 0;
    for (const auto& record : log.records()) {
        if (record.text.find("notificações da área de trabalho indisponíveis") == std::string::npos) continue;
        ++n;
        EXPECT_EQ(record.level, spdlog::level::warn);
        EXPECT_NE(record.text.find("o serviço de notificações"), std::string::npos) << record.text;
    }
    return n;
}

// Runs the main context until `done` holds; a limit turns a hang into a failure.
template <typename Done>
bool run_until(Done done) {
    bool expired = false;
    const guint limit = g_timeout_add_seconds(
        30, [](gpointer flag) { return *static_cast<bool*>(flag) = true, G_SOURCE_REMOVE; }, &expired);
    while (!done() && !expired) g_main_context_iteration(nullptr, TRUE);
    if (!expired) g_source_remove(limit);
    return done();
}

// Every answer to calls sent before it has arrived once a later call on the same (shared)
// connection is answered, and their callbacks wait in the main context: run them.
void settle() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus, nullptr);
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "GetId", nullptr, nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    ASSERT_NE(reply, nullptr);
    g_variant_unref(reply);
    g_object_unref(bus);
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

TEST(DesktopNotifications, AMissingServiceIsLoggedOnceAndNothingIsActivated) {
    PrivateSessionBus session;
    testing::CapturedLog log;
    int activations = 0;
    {
        DesktopNotifications notifications([&](const std::string&) { ++activations; });
        notifications.show("t1", "A command finished", "make");
        ASSERT_TRUE(run_until([&] { return unavailable_warnings(log) > 0; }));
        notifications.show("t2", "A command failed", "make test");
        notifications.show("t3", "The bell rang", "");
        settle();
    }
    EXPECT_EQ(unavailable_warnings(log), 1);
    EXPECT_EQ(activations, 0);
}

}  // namespace
}  // namespace tevra::window
