// Desktop notifications over D-Bus: Notify with a "default" action, and the service's
// ActionInvoked and NotificationClosed signals matched back to the tabs they name.
#include "window/gtk/desktop_notifications.h"

#include <utility>

#include "support/log.h"

namespace tevra::window {

namespace {

// Shows notifications over the session bus without blocking, and reports the tab of one the user
// activates. The first show starts the connection and queues; once the bus arrives, connected
// subscribes to the signals and sends the queue, and later notifications go out directly. The
// answer to a Notify call brings the id under which tabs_ keeps the tab, for ActionInvoked to look
// up and NotificationClosed to remove. Callbacks hold a bare pointer to the object, so the
// destructor cancels pending calls, and a cancelled callback must not touch it.
constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
constexpr const char* kAppName = "Tevra Terminal";
constexpr const char* kDefaultAction = "default";

// False for a null error, so callers need not check first that something failed.
bool cancelled(const GError* error) { return g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED); }

}  // namespace

struct DesktopNotifications::Callbacks {
    static void bus_ready(GObject*, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        // Cancelled means the destructor has run, so this test must come before data is used as
        // the object.
        if (cancelled(error)) {
            g_error_free(error);
            return;
        }
        auto* self = static_cast<DesktopNotifications*>(data);
        self->connecting_ = false;
        if (!bus) {
            // This sets unavailable_logged_, which together with the cleared connecting_ makes
            // later show calls return early instead of queueing for a bus that will not come.
            self->unavailable("o barramento de sessão", error);
            self->waiting_.clear();
            g_error_free(error);
            return;
        }
        // Hands over the reference from g_bus_get_finish; the destructor releases it.
        self->connected(bus);
    }

    // The tab travels with the call: the id the service gives is known only in its answer.
    struct Sent {
        DesktopNotifications* self;
        std::string tab;
    };

    static void notified(GObject* source, GAsyncResult* result, gpointer data) {
        auto* sent = static_cast<Sent*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (reply) {
            guint32 id = 0;
            g_variant_get(reply, "(u)", &id);
            sent->self->tabs_[id] = sent->tab;
            g_variant_unref(reply);
        } else if (!cancelled(error)) {
            // bus_ is kept, so the next show calls Notify again; only the logging stops after the
            // first failure.
            sent->self->unavailable("o serviço de notificações", error);
        }
        if (error) g_error_free(error);
        // Allocated in send for this one call and freed on every path, cancellation included.
        delete sent;
    }

    static void signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* member,
                       GVariant* parameters, gpointer data) {
        static_cast<DesktopNotifications*>(data)->signal_received(member, parameters);
    }
};

DesktopNotifications::DesktopNotifications(Activated activated)
    : activated_(std::move(activated)), cancel_(g_cancellable_new()) {}

DesktopNotifications::~DesktopNotifications() {
    g_cancellable_cancel(cancel_);
    if (bus_) {
        // The cancellable does not cover signal subscriptions, whose callbacks also hold this, so
        // they are ended separately.
        g_dbus_connection_signal_unsubscribe(bus_, action_watch_);
        g_dbus_connection_signal_unsubscribe(bus_, closed_watch_);
        g_object_unref(bus_);
    }
    g_object_unref(cancel_);
}

void DesktopNotifications::show(const std::string& tab, const std::string& title, const std::string& body) {
    Pending notification{tab, title, body};
    if (bus_) {
        send(notification);
        return;
    }
    if (unavailable_logged_ && !connecting_) return;  // no session bus: nothing to reach
    waiting_.push_back(std::move(notification));
    // Three calls before the bus arrives make one g_bus_get and three queued notifications.
    if (connecting_) return;
    connecting_ = true;
    g_bus_get(G_BUS_TYPE_SESSION, cancel_, &Callbacks::bus_ready, this);
}

void DesktopNotifications::connected(GDBusConnection* bus) {
    bus_ = bus;
    // Any sender: the service's unique name changes whenever it is started again.
    action_watch_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kInterface, "ActionInvoked", kPath, nullptr,
                                                       G_DBUS_SIGNAL_FLAGS_NONE, &Callbacks::signal, this, nullptr);
    closed_watch_ = g_dbus_connection_signal_subscribe(bus_, nullptr, kInterface, "NotificationClosed", kPath,
                                                       nullptr, G_DBUS_SIGNAL_FLAGS_NONE, &Callbacks::signal, this,
                                                       nullptr);
    // Sent only after both subscriptions, so a signal about the first notification already has its
    // handler.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (const auto& notification : waiting) send(notification);
}

void DesktopNotifications::send(const Pending& notification) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions are pairs of key and label, so these two strings make one action; signal_received
    // compares the key.
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", notification.title.c_str());
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("tevra-terminal"));
    // 0 replaces no earlier notification, and -1 leaves the expiry to the service. Variadic
    // arguments are not converted, so their types must match the format exactly.
    GVariant* args = g_variant_new("(susssasa{sv}i)", kAppName, 0U, "utilities-terminal", notification.title.c_str(),
                                   notification.body.c_str(), &actions, &hints, -1);
    g_dbus_connection_call(bus_, kService, kPath, kInterface, "Notify", args, G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, -1, cancel_, &Callbacks::notified,
                           new Callbacks::Sent{this, notification.tab});
}

void DesktopNotifications::unavailable(const char* what, const GError* error) {
    if (unavailable_logged_) return;
    unavailable_logged_ = true;
    log::get(log::kLibTarget)
        ->warn("notificações da área de trabalho indisponíveis: não foi possível alcançar {}: {}", what,
               error ? error->message : "sem detalhes");
}

void DesktopNotifications::signal_received(const char* member, GVariant* parameters) {
    const std::string name = member;
    // The type is checked first because g_variant_get needs a matching format. With &s the action
    // is borrowed from parameters and must not be freed.
    if (name == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &action);
        const auto found = tabs_.find(id);
        // Signals are accepted from any sender, so an id may belong to no notification sent here.
        if (found == tabs_.end() || std::string(action) != kDefaultAction) return;
        // Copied so that the callback's argument does not depend on the map entry, which stays
        // until the notification is closed.
        const std::string tab = found->second;
        activated_(tab);
    } else if (name == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        tabs_.erase(id);
    }
}

}  // namespace tevra::window
