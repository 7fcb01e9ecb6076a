// The page channel: the page's requests arrive as script messages (the "tevra" handler)
// and are routed: transport messages to the delivery queue, the window's own commands
// to their table, everything else to the host's command bridge. Outcomes, session
// channel messages and events go back in batched deliveries (window.__tevra.deliver).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <webkit2/webkit2.h>

#include "bridge/dispatcher.h"
#include "window/commands/window_commands.h"
#include "window/transport/delivery_queue.h"

namespace tevra::window {

inline constexpr const char* kMessageHandler = "tevra";

class PageChannel final : public bridge::EventSink {
public:
    // main_loop starts the deliveries; both references must outlive the channel.
    PageChannel(bridge::Executor& main_loop, WindowCommands& commands);
    ~PageChannel() override;
    PageChannel(const PageChannel&) = delete;
    PageChannel& operator=(const PageChannel&) = delete;

    // Registers the message handler on the view's content manager.
    void listen(WebKitUserContentManager* content);
    // Deliveries go to view; its page loads start a new page generation.
    void attach(WebKitWebView* view);
    // Host commands are served from now on (after the host's startup step); before,
    // they are refused.
    void serve(bridge::Dispatcher* dispatcher);
    // The window is gone: every channel fails, nothing more is delivered or received.
    void close();

    // The page has started its transport and can receive events.
    bool page_ready() const { return page_ready_; }
    // The page can answer a close request: it is ready and host commands are served.
    bool answering() const { return page_ready_ && dispatcher_ != nullptr; }

    // EventSink
    void emit(const std::string& name, const Json& payload) override;

private:
    struct Callbacks;

    void handle_message(const std::string& text);
    void handle_transport(std::uint64_t id, const std::string& cmd, const Json& args, std::uint64_t generation);
    void flush();

    WindowCommands& commands_;
    std::shared_ptr<DeliveryQueue> queue_;
    std::shared_ptr<bool> alive_;  // shared with posted deliveries that may outlive the channel
    WebKitUserContentManager* content_ = nullptr;
    WebKitWebView* view_ = nullptr;
    bridge::Dispatcher* dispatcher_ = nullptr;
    bool page_ready_ = false;
};

}  // namespace tevra::window
