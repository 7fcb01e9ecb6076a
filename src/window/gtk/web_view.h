// The web view that shows the embedded page, and what it is allowed: its context (the
// page's scheme, the sandbox, no cache beyond the document, the user's languages from
// the environment, WebDriver automation only when asked), its settings, and its policy: it navigates only to the page itself,
// opens no windows and none of the engine's menus, hands links to the outside world
// to the system opener, and loads the page again when the page's process dies, waiting
// longer after each crash and showing a native message instead after too many
// (window/page/crash_reloads.h). Requests the page makes of the engine are decided here.
#pragma once

#include <functional>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/embedding.h"
#include "window/page/crash_reloads.h"

namespace tevra::window {

struct WebViewOptions {
    app::SystemOpener* opener = nullptr;  // links to the outside; may be null
    // The view is made for WebDriver's automation session instead of at once.
    bool automation = false;
    // Without it the engine composites in software (its default would use a software
    // GL, which is slower) and this process sets up no OpenGL for it.
    bool hardware_acceleration = true;
};

class WebView {
public:
    // attached is called with each view made, before it goes into the window and the
    // page starts loading, so that the view's other listeners miss nothing.
    WebView(WebViewOptions options, std::function<void(WebKitWebView*)> attached);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Where the page's script message handlers are registered.
    WebKitUserContentManager* content() const { return content_; }
    // The view, once made; null before and after the window.
    WebKitWebView* view() const { return view_; }

    // Puts the view in window and loads the page: now, or when an automation session
    // asks for its view.
    void show_in(GtkWindow* window);
    // The window is going, and the view with it: stop listening to it.
    void forget();

private:
    struct Callbacks;

    WebKitWebView* create_view();
    void attach(WebKitWebView* view);
    void page_process_died(WebKitWebProcessTerminationReason reason);
    void cancel_reload();

    WebViewOptions options_;
    std::function<void(WebKitWebView*)> attached_;
    WebKitWebContext* context_ = nullptr;
    WebKitUserContentManager* content_ = nullptr;
    GtkWindow* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    CrashReloads reloads_;
    guint reload_timer_ = 0;  // a reload waiting after a crash; 0 when none
};

}  // namespace tevra::window
