// Answers requests of the page's scheme with the embedded files.
#include "window/gtk/page_scheme.h"

#include <cstring>
#include <string>

#include "support/log.h"
#include "window/page/embedded_page.h"

namespace tevra::window {

namespace {

// Serves the embedded page under its own URI scheme. Once register_page_scheme has run on a
// context, WebKit calls serve for requests of that scheme; it checks the URI, looks the path up
// among the embedded files and answers from a memory stream with the page's headers. Both refusals
// end in fail, which finishes the request with a not-found error, so either way the request gets
// an answer.
void fail(WebKitURISchemeRequest* request, const std::string& text) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, text.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void serve(WebKitURISchemeRequest* request, gpointer) {
    const char* uri = webkit_uri_scheme_request_get_uri(request);
    if (!uri || !is_page_url(uri)) {
        fail(request, "not part of the page");
        return;
    }
    const char* path = webkit_uri_scheme_request_get_path(request);
    auto file = find_page_file(path ? path : "/");
    if (!file) {
        log::get(log::kLibTarget)->warn("página: arquivo não encontrado: {}", path ? path : "");
        fail(request, "not found");
        return;
    }
    const auto size = file->body.size();
    // The stream can be read after this function has returned, so it gets a copy of its own, which
    // g_bytes_new_take takes over and later frees. An empty file still allocates one byte, because
    // g_malloc(0) returns null and memcpy must not be given a null pointer.
    void* copy = g_malloc(size == 0 ? 1 : size);
    std::memcpy(copy, file->body.data(), size);
    GBytes* bytes = g_bytes_new_take(copy, size);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
    webkit_uri_scheme_response_set_status(response, 200, "OK");
    webkit_uri_scheme_response_set_content_type(response, file->content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // With headers of its own the response takes its type from them, not from
    // set_content_type; style sheets are refused without it (nosniff).
    soup_message_headers_replace(headers, "Content-Type", file->content_type.c_str());
    soup_message_headers_append(headers, "Content-Security-Policy", kPageContentSecurityPolicy);
    soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    // The request keeps the references it needs; these three calls drop the ones created here.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

}  // namespace

void register_page_scheme(WebKitWebContext* context) {
    webkit_web_context_register_uri_scheme(context, kPageScheme, &serve, nullptr, nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, kPageScheme);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kPageScheme);
}

}  // namespace tevra::window
