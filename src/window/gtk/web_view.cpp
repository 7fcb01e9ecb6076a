// Making the web view and deciding what it may do.
#include "window/gtk/web_view.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/folders.h"
#include "app/logging.h"
#include "support/key_trace.h"
#include "support/log.h"
#include "window/gtk/engine_environment.h"
#include "window/gtk/page_failure.h"
#include "window/gtk/page_scheme.h"
#include "support/preferred_languages.h"

namespace tevra::window {

namespace {

// Builds one WebKit context and one content manager in the constructor, then makes a view from
// them in show_in or when an automation session asks for it. A view enters the window only through
// attach, which connects the signal handlers before the first load. Those handlers are static and
// get the WebView as their data pointer. When the page's process ends, CrashReloads gives a wait,
// after which a GLib timer loads the page again in the same view, or gives nothing, and a native
// message is shown. These paths share view_, window_ and reload_timer_, and forget clears all
// three.
constexpr GdkRGBA kBackground{0x14 / 255.0, 0x16 / 255.0, 0x1b / 255.0, 1.0};

auto logger() { return log::get(log::kLibTarget); }

// navigator.language(s) and Intl's default locale follow this list; without it the engine
// takes the C library's locale, which is "C" when the user's locale is not installed.
void prefer_user_languages(WebKitWebContext* context) {
    // An unset variable is passed on as an empty string, because a std::string cannot be built
    // from a null pointer.
    const auto tags = support::preferred_languages([](const char* name) {
        const char* value = g_getenv(name);
        return std::string(value ? value : "");
    });
    if (tags.empty()) return;  // no language named: the engine's default (English) stands
    // The array borrows its pointers from tags, so tags must stay unchanged while it is in use;
    // the final null marks its end.
    std::vector<const char*> list;
    for (const auto& tag : tags) list.push_back(tag.c_str());
    list.push_back(nullptr);
    webkit_web_context_set_preferred_languages(context, list.data());
}

// The reason WebKit gives, in words and by its own name.
std::string termination_reason(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return "o processo falhou, WEBKIT_WEB_PROCESS_CRASHED";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return "memória excedida, WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
            return "encerrado pelo aplicativo, WEBKIT_WEB_PROCESS_TERMINATED_BY_API";
    }
    // Reached only for a value without a case above, such as one a newer WebKit may add.
    return "motivo desconhecido " + std::to_string(static_cast<int>(reason));
}

void load_page(WebKitWebView* view, const char* url) {
    start_page_process([view, url] { webkit_web_view_load_uri(view, url); });
}

}  // namespace

// WebKit signal handlers, with access to the view's owner.
struct WebView::Callbacks {
    // TRUE means the decision was made here, FALSE leaves it to WebKit. A page URL requested in a
    // new window does not pass the navigation test, so it is never loaded that way.
    static gboolean decide_policy(WebKitWebView* view, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer data) {
        auto* self = static_cast<WebView*>(data);
        // A response decision is not a navigation decision, so it has to leave before the cast
        // below.
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
        auto* nav_decision = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav_decision);
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        // target only points into the request's string, which is why the opener is given a copy.
        const std::string_view target = uri ? uri : "";
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
            (is_page_url(target) || (target == "about:blank" && webkit_web_view_is_controlled_by_automation(view)))) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        // Links to the outside world go to the system's handler, never into the app.
        if (webkit_navigation_action_is_user_gesture(action) && is_openable_url(target) && self->options_.opener) {
            if (auto st = self->options_.opener->open(std::string(target)); !st) {
                logger()->warn("falha ao abrir {}: {}", target, st.error().message());
            }
        }
        // Reached whether or not the opener took the link, so the current page stays in place even
        // when opening fails.
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }

    // With no view returned, WebKit opens no window for the page's request.
    static GtkWidget* create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

    static gboolean context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer) {
        return TRUE;  // the page draws its own menus
    }

    static gboolean load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
        logger()->error("falha ao carregar a página {}: {}", uri ? uri : "", error ? error->message : "");
        return FALSE;
    }

    static void web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer data) {
        static_cast<WebView*>(data)->page_process_died(reason);
    }

    static gboolean reload(gpointer data) {
        auto* self = static_cast<WebView*>(data);
        // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first; otherwise
        // cancel_reload would later try to remove a source that is gone.
        self->reload_timer_ = 0;
        if (self->view_) load_page(self->view_, kReattachPageUrl);
        return G_SOURCE_REMOVE;
    }

    static void automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, g_get_prgname());
        webkit_application_info_set_version(info, 1, 0, 0);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view", G_CALLBACK(&Callbacks::create_automation_view), data);
    }

    static WebKitWebView* create_automation_view(WebKitAutomationSession*, gpointer data) {
        auto* self = static_cast<WebView*>(data);
        // A session gets one view at most: a repeated request returns the existing one, and a
        // request before show_in or after forget gets null.
        if (!self->view_ && self->window_) self->attach(self->create_view());
        return self->view_;
    }
};

WebView::WebView(WebViewOptions options, std::function<void(WebKitWebView*)> attached)
    : options_(options), attached_(std::move(attached)) {
    context_ = options_.hardware_acceleration ? webkit_web_context_new_ephemeral() : new_context_without_gl();
    register_page_scheme(context_);
    // The sandbox has to be chosen before the context starts a web process, so it is set before
    // any view exists.
    webkit_web_context_set_sandbox_enabled(context_, TRUE);
    webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    prefer_user_languages(context_);
    if (options_.automation) {
        webkit_web_context_set_automation_allowed(context_, TRUE);
        g_signal_connect(context_, "automation-started", G_CALLBACK(&Callbacks::automation_started), this);
    }
    // Made before any view, so that the owner can register message handlers through content()
    // ahead of the first load.
    content_ = webkit_user_content_manager_new();
    if (key_trace::on()) {
        // The page stamps its steps of the key trace too, and sends them in.
        WebKitUserScript* script =
            webkit_user_script_new("window.__tevraKeyTrace = true;", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(content_, script);
        webkit_user_script_unref(script);
    }
}

// The handlers carry this as their data, so they are disconnected from the view and the context
// before the object goes. The unrefs drop only the constructor's references.
WebView::~WebView() {
    forget();
    cancel_reload();
    g_object_unref(content_);
    g_signal_handlers_disconnect_by_data(context_, this);
    g_object_unref(context_);
}

void WebView::show_in(GtkWindow* window) {
    window_ = window;
    if (!options_.automation) attach(create_view());
}

// Safe to repeat: the destructor calls it again and finds nothing left to disconnect.
void WebView::forget() {
    cancel_reload();
    if (view_) g_signal_handlers_disconnect_by_data(view_, this);
    view_ = nullptr;
    window_ = nullptr;
}

WebKitWebView* WebView::create_view() {
    // These three properties can be set only at construction. The new view has a floating
    // reference, which the container takes over in attach.
    auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                              content_, "is-controlled-by-automation", options_.automation ? TRUE : FALSE,
                                              nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view);
    g_object_set(settings, "enable-developer-extras", FALSE, "javascript-can-open-windows-automatically", FALSE,
                 "javascript-can-access-clipboard", TRUE, "enable-back-forward-navigation-gestures", FALSE,
                 "enable-page-cache", FALSE, nullptr);
    if (!options_.hardware_acceleration) {
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    }
    // GdkRGBA channels run from 0 to 1: 0x14 is 20, and 20 / 255 is about 0.078.
    webkit_web_view_set_background_color(view, &kBackground);
    return view;
}

// Needs window_ to be set, which both callers ensure. view_ is a borrowed pointer, as the window's
// container owns the view.
void WebView::attach(WebKitWebView* view) {
    view_ = view;
    g_signal_connect(view, "decide-policy", G_CALLBACK(&Callbacks::decide_policy), this);
    g_signal_connect(view, "create", G_CALLBACK(&Callbacks::create), this);
    g_signal_connect(view, "context-menu", G_CALLBACK(&Callbacks::context_menu), this);
    g_signal_connect(view, "load-failed", G_CALLBACK(&Callbacks::load_failed), this);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(&Callbacks::web_process_terminated), this);
    attached_(view);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view));
    gtk_widget_show(GTK_WIDGET(view));
    gtk_widget_grab_focus(GTK_WIDGET(view));
    load_page(view, kPageUrl);
}

void WebView::page_process_died(WebKitWebProcessTerminationReason reason) {
    // Every termination reason counts as a crash. recent() is read after this call, so the logged
    // number includes the current one.
    const auto wait = reloads_.crashed(CrashReloads::Clock::now());
    if (!wait) {
        const auto log_path = (std::filesystem::path(app::native_app_folders().logs) / app::kLogFileName).string();
        logger()->error("o processo da página terminou ({}): {} vezes em um minuto, a página não será carregada de novo; "
                        "mensagem mostrada na janela com o registro {}",
                        termination_reason(reason), reloads_.recent(), log_path);
        cancel_reload();
        if (window_) show_page_failure(window_, log_path);
        return;
    }
    logger()->error("o processo da página terminou ({}); recarregando em {} s ({}ª vez em um minuto)",
                    termination_reason(reason), wait->count() / 1000, reloads_.recent());
    // A process that dies again while a reload is waiting replaces that timer, so two reloads
    // never run side by side.
    cancel_reload();
    reload_timer_ = g_timeout_add(static_cast<guint>(wait->count()), &Callbacks::reload, this);
}

void WebView::cancel_reload() {
    // Zero is never a valid GLib source id, so it can stand for no timer.
    if (reload_timer_ != 0) g_source_remove(reload_timer_);
    reload_timer_ = 0;
}

}  // namespace tevra::window
