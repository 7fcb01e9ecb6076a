// Requests in from the page, deliveries out to it.
#include "window/gtk/page_channel.h"

#include <string_view>
#include <utility>

#include "bridge/message_text.h"
#include "support/key_trace.h"
#include "support/log.h"
#include "window/page/urls.h"

namespace tevra::window {

namespace {

// Carries JSON both ways between the page's script and the host. Inward, script_message checks the
// sender and handle_message routes each call to the transport, the window's commands or the
// dispatcher. Outward, replies and events enter queue_, which wakes the main loop so that flush
// can evaluate them in the page, and delivery_done reports each batch back. The queue is shared
// with replies and evaluations still under way, so it can outlive the channel. Its generation ties
// a reply to the page that made the call.
auto logger() { return log::get(log::kLibTarget); }

// Travels through WebKit as the callback's data. Its share of the queue lets an evaluation finish
// after the channel is gone.
struct DeliveryDone {
    std::shared_ptr<DeliveryQueue> queue;
};

}  // namespace

// WebKit signal handlers, with access to the channel's internals.
struct PageChannel::Callbacks {
    // Messages are also dropped while no view is attached, since there is then no address to
    // check.
    static void script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
        auto* self = static_cast<PageChannel*>(data);
        // The handler is reachable from any frame of the view; only the app's own page
        // may talk to the host (other frames cannot exist: the page's policy forbids
        // them, and navigation anywhere else is refused).
        const char* uri = self->view_ ? webkit_web_view_get_uri(self->view_) : nullptr;
        if (!uri || !is_page_url(uri)) {
            logger()->warn("mensagem de uma página que não é a do aplicativo ignorada: {}", uri ? uri : "");
            return;
        }
        JSCValue* value = webkit_javascript_result_get_js_value(result);
        // Returns null for a value with no JSON form, such as undefined. The text is ours to free,
        // while the value still belongs to the result.
        char* json = jsc_value_to_json(value, 0);
        if (!json) return;
        std::string text(json);
        g_free(json);
        self->handle_message(text);
    }

    static void load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        auto* self = static_cast<PageChannel*>(data);
        // Started: the page is going, so its blocked senders are let go at once. Committed:
        // the old document is gone for good; whatever it called in between must not be
        // answered to the new page, whose call ids start again at 1.
        if (event == WEBKIT_LOAD_STARTED || event == WEBKIT_LOAD_COMMITTED) {
            // Size events are held back from here until the next page sends transport:ready.
            self->page_ready_ = false;
            self->queue_->page_gone();
        }
    }

    static void delivery_done(GObject* source, GAsyncResult* result, gpointer data) {
        // Takes ownership at once, so every path out of the callback frees the data.
        std::unique_ptr<DeliveryDone> done(static_cast<DeliveryDone*>(data));
        GError* error = nullptr;
        JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value) g_object_unref(value);
        if (error) {
            logger()->debug("entrega à página falhou: {}", error->message);
            g_error_free(error);
        }
        key_trace::mark("delivery done");
        // Reported after a failure too; otherwise the queue would go on counting the batch as
        // under way.
        done->queue->delivered();
    }

    // The key trace's steps in the window: a key reaching the web view, the view drawn and the
    // area it drew.
    static gboolean key_traced(GtkWidget*, GdkEvent*, gpointer) {
        key_trace::mark("key event");
        return FALSE;
    }

    static gboolean drawn_traced(GtkWidget*, cairo_t* cr, gpointer) {
        key_trace::mark("view drawn");
        GdkRectangle area{};
        if (gdk_cairo_get_clip_rectangle(cr, &area))
            key_trace::mark("view area " + std::to_string(area.width) + "x" + std::to_string(area.height) + "+" +
                            std::to_string(area.x) + "+" + std::to_string(area.y));
        return FALSE;
    }

    static void frame_traced(GdkFrameClock*, gpointer) { key_trace::mark("window frame begins"); }

    // A widget has a frame clock only once it is realized, which is why attach either calls this
    // directly or waits for the signal. The clock's handler carries no data, so close() does not
    // remove it; it touches nothing of the channel.
    static void realized_traced(GtkWidget* view, gpointer) {
        if (GdkFrameClock* clock = gtk_widget_get_frame_clock(view))
            g_signal_connect(clock, "before-paint", G_CALLBACK(&frame_traced), nullptr);
    }
};

// The queue may ask for a flush whose task runs after the channel is destroyed. The task therefore
// holds a weak pointer to alive_ and touches this only if it still locks; that is enough because
// the task runs on the main loop, where the channel must also be destroyed. main_loop is captured
// by reference and must outlive the queue's last wake.
PageChannel::PageChannel(bridge::Executor& main_loop, WindowCommands& commands)
    : commands_(commands), alive_(std::make_shared<bool>(true)) {
    std::weak_ptr<bool> alive = alive_;
    queue_ = std::make_shared<DeliveryQueue>([this, alive, &main_loop] {
        main_loop.post([this, alive] {
            if (alive.lock()) flush();
        });
    });
}

PageChannel::~PageChannel() {
    // Reset first, so that a flush already posted finds the channel gone.
    alive_.reset();
    close();
}

void PageChannel::listen(WebKitUserContentManager* content) {
    content_ = content;
    // Connected before the name is registered, so no message can arrive between the two steps
    // unheard. The signal's detail must match the registered name, hence the shared constant.
    g_signal_connect(content, (std::string("script-message-received::") + kMessageHandler).c_str(),
                     G_CALLBACK(&Callbacks::script_message), this);
    webkit_user_content_manager_register_script_message_handler(content, kMessageHandler);
}

void PageChannel::attach(WebKitWebView* view) {
    view_ = view;
    g_signal_connect(view, "load-changed", G_CALLBACK(&Callbacks::load_changed), this);
    if (key_trace::on()) {
        g_signal_connect(view, "key-press-event", G_CALLBACK(&Callbacks::key_traced), this);
        // Connected after the default handler, so the mark is made once the view has drawn.
        g_signal_connect_after(view, "draw", G_CALLBACK(&Callbacks::drawn_traced), this);
        if (gtk_widget_get_realized(GTK_WIDGET(view)))
            Callbacks::realized_traced(GTK_WIDGET(view), this);
        else
            g_signal_connect(view, "realize", G_CALLBACK(&Callbacks::realized_traced), this);
    }
}

void PageChannel::serve(bridge::Dispatcher* dispatcher) { dispatcher_ = dispatcher; }

// Runs more than once in a normal shutdown: from the window's end and again from the destructors.
// The null pointers make the later calls skip the disconnecting, and the queue's close() must
// accept being repeated.
void PageChannel::close() {
    queue_->close();
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    if (content_) g_signal_handlers_disconnect_by_data(content_, this);
    view_ = nullptr;
    content_ = nullptr;
}

void PageChannel::emit(const std::string& name, const Json& payload) { queue_->push_event(name, payload); }

// Runs on the main loop, as WebKit's calls require. Without a view nothing is taken, so the
// batches stay in the queue. Otherwise it sends until the queue has no batch to give, without
// waiting for earlier ones to finish.
void PageChannel::flush() {
    if (!view_) return;
    while (auto batch = queue_->take_batch()) {
        std::string script = "window.__tevra.deliver(";
        // The batch goes in as source text, which works because JSON can stand as a script
        // expression.
        script += *batch;
        script += ");";
        key_trace::mark("delivery sent");
        webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()), nullptr,
                                            nullptr, nullptr, &Callbacks::delivery_done,
                                            new DeliveryDone{queue_});
    }
}

// Checks the message's shape before anything is run, then picks the receiver in a fixed order:
// transport, window commands, dispatcher. A name served by the window never reaches the
// dispatcher.
void PageChannel::handle_message(const std::string& text) {
    const auto [message, fault] = bridge::parse_message(text);
    // A message past a bound has no readable id to answer: it is logged and dropped.
    if (fault == bridge::MessageFault::TooLong) {
        // The shift turns bytes into MiB: 1048576 >> 20 is 1.
        logger()->warn("mensagem da página ignorada: maior que {} MiB ({} bytes)", bridge::kMaxMessageBytes >> 20,
                       text.size());
        return;
    }
    if (fault == bridge::MessageFault::TooDeep) {
        logger()->warn("mensagem da página ignorada: aninhada em mais de {} níveis", bridge::kMaxMessageDepth);
        return;
    }
    auto id_it = message.is_object() ? message.find("id") : message.end();
    auto cmd_it = message.is_object() ? message.find("cmd") : message.end();
    // The id must be a whole number of zero or more: 7 passes, while -1, 1.5 and "7" are refused.
    // Without a usable id there is no call to answer, so the message is only logged.
    if (!message.is_object() || id_it == message.end() || !id_it->is_number_unsigned() || cmd_it == message.end() ||
        !cmd_it->is_string()) {
        logger()->warn("mensagem da página malformada ignorada");
        return;
    }
    const auto id = id_it->get<std::uint64_t>();
    const auto cmd = cmd_it->get<std::string>();
    // The trace's own upload is left out, so that sending the trace does not add steps to it.
    if (key_trace::on() && cmd != "transport:trace") key_trace::mark("received " + cmd);
    Json args = Json::object();
    // Missing and null arguments both become an empty object, so commands need not tell them
    // apart.
    if (auto it = message.find("args"); it != message.end() && !it->is_null()) args = *it;
    // Read now, not when the answer is ready. If call 3 is answered after a reload, its reply
    // still carries the old generation and cannot be taken for the new page's call 3.
    const auto generation = queue_->generation();

    if (std::string_view(cmd).starts_with("transport:")) {
        handle_transport(id, cmd, args, generation);
        return;
    }
    // Id 0 is a call that wants no answer.
    bridge::Reply reply = [queue = queue_, generation, id](bridge::Outcome outcome) {
        if (id != 0) queue->push_reply(generation, id, outcome);
    };
    // Needs no dispatcher, so the page can use the window's commands before serve() is called.
    if (WindowCommands::serves(cmd)) {
        commands_.dispatch(cmd, std::move(args), std::move(reply));
        return;
    }
    if (!dispatcher_) {
        reply(bridge::Outcome::failure("Command " + cmd + " not allowed by ACL"));
        return;
    }
    std::shared_ptr<DeliveryQueue> queue = queue_;
    // The third argument lets a command open a channel for a stream of events; like the reply, it
    // keeps the queue alive by itself.
    dispatcher_->dispatch(
        cmd, std::move(args), [queue](const Json& on_event) { return queue->open_channel(on_event); },
        std::move(reply));
}

// Handles the transport's own messages. The known ones get no answer even when they carry an id;
// an unknown name is answered with a failure unless its id is 0.
void PageChannel::handle_transport(std::uint64_t id, const std::string& cmd, const Json& args,
                                   std::uint64_t generation) {
    if (cmd == "transport:ready") {
        page_ready_ = true;
        queue_->page_ready();
        return;
    }
    if (cmd == "transport:trace") {
        // The page's steps of the key trace: [[at_ms, step], …].
        if (!key_trace::on() || !args.is_array()) return;
        for (const auto& entry : args) {
            if (entry.is_array() && entry.size() == 2 && entry[0].is_number() && entry[1].is_string())
                key_trace::mark_at(entry[0].get<double>(), "page", entry[1].get<std::string>());
        }
        return;
    }
    if (cmd == "transport:ack") {
        if (!args.is_array()) return;
        for (const auto& entry : args) {
            // Entries are judged one by one: of [[1, 40], ["x", 2]] only the first is passed on.
            // The first number may be negative, the second may not.
            if (entry.is_array() && entry.size() == 2 && entry[0].is_number_integer() &&
                entry[1].is_number_unsigned()) {
                queue_->ack(entry[0].get<std::int64_t>(), entry[1].get<std::uint64_t>());
            }
        }
        return;
    }
    if (id != 0) queue_->push_reply(generation, id, bridge::Outcome::failure("Command " + cmd + " not found"));
}

}  // namespace tevra::window
