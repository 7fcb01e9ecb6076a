// Desktop notifications through the desktop's notification service: the freedesktop
// Notifications interface on the session bus (the application has no GApplication, so
// GNotification does not serve). Each notification names the tab it is about and carries
// a "default" action; when the user activates one, the tab is handed to the callback. A
// session without the service is logged once and then left alone: notifications are a
// courtesy, never an error the user sees.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gio/gio.h>

namespace tevra::window {

class DesktopNotifications {
public:
    // Called on the main loop with the tab of the notification the user activated.
    using Activated = std::function<void(const std::string& tab)>;

    explicit DesktopNotifications(Activated activated);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    // Shows one notification; the session bus is reached at the first one.
    void show(const std::string& tab, const std::string& title, const std::string& body);

private:
    struct Pending {
        std::string tab;
        std::string title;
        std::string body;
    };
    struct Callbacks;

    void connected(GDBusConnection* bus);
    void send(const Pending& notification);
    void unavailable(const char* what, const GError* error);
    void signal_received(const char* member, GVariant* parameters);

    Activated activated_;
    GCancellable* cancel_ = nullptr;
    GDBusConnection* bus_ = nullptr;
    bool connecting_ = false;
    bool unavailable_logged_ = false;
    std::vector<Pending> waiting_;                // shown before the bus was reached
    std::map<std::uint32_t, std::string> tabs_;  // the service's notification id -> the tab it names
    unsigned action_watch_ = 0;
    unsigned closed_watch_ = 0;
};

}  // namespace tevra::window
