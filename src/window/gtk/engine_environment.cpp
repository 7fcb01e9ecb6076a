#include "window/gtk/engine_environment.h"

#include <optional>
#include <string>

#include <glib.h>

namespace tevra::window {

namespace {

// libglvnd's list of EGL vendors, read once, at the process's first EGL call.
constexpr const char* kVendorList = "__EGL_VENDOR_LIBRARY_FILENAMES";
// No vendor file is found there, so no EGL display can be had and nothing is loaded.
constexpr const char* kNoVendor = "/dev/null/no-egl-vendor.json";
// Read by the script engine when its process starts.
constexpr const char* kScriptEngineMemory = "JSC_forceRAMSize";
constexpr const char* kPageProcessMemory = "536870912";

// Sets a variable for the lifetime of the object and puts back what was there.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* before = g_getenv(name)) saved_ = before;
        g_setenv(name, value, TRUE);
    }
    ~ScopedVariable() {
        if (saved_) {
            g_setenv(name_, saved_->c_str(), TRUE);
        } else {
            g_unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

}  // namespace

WebKitWebContext* new_context_without_gl() {
    ScopedVariable no_vendor(kVendorList, kNoVendor);
    return webkit_web_context_new_ephemeral();
}

void start_page_process(const std::function<void()>& start) {
    if (g_getenv(kScriptEngineMemory)) {
        start();
        return;
    }
    ScopedVariable memory(kScriptEngineMemory, kPageProcessMemory);
    start();
}

}  // namespace tevra::window
