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
// Read by the script engine when its process starts: the memory it sizes its heap for, and
// how far a small heap may grow past what the last collection left before the next one.
constexpr const char* kScriptEngineMemory = "JSC_forceRAMSize";
constexpr const char* kPageProcessMemory = "536870912";
constexpr const char* kScriptEngineSmallHeapGrowth = "JSC_smallHeapGrowthFactor";
constexpr const char* kPageProcessSmallHeapGrowth = "1.3";

// Sets a variable for the lifetime of the object and puts back what was there; with
// Existing::keep a value already set (by the user) is left as it is.
class ScopedVariable {
public:
    enum class Existing { replace, keep };

    ScopedVariable(const char* name, const char* value, Existing existing = Existing::replace) : name_(name) {
        const char* before = g_getenv(name);
        if (before && existing == Existing::keep) return;
        if (before) saved_ = before;
        set_ = true;
        g_setenv(name, value, TRUE);
    }
    ~ScopedVariable() {
        if (!set_) return;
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
    bool set_ = false;
    std::optional<std::string> saved_;
};

}  // namespace

WebKitWebContext* new_context_without_gl() {
    ScopedVariable no_vendor(kVendorList, kNoVendor);
    return webkit_web_context_new_ephemeral();
}

void start_page_process(const std::function<void()>& start) {
    using Existing = ScopedVariable::Existing;
    ScopedVariable memory(kScriptEngineMemory, kPageProcessMemory, Existing::keep);
    ScopedVariable growth(kScriptEngineSmallHeapGrowth, kPageProcessSmallHeapGrowth, Existing::keep);
    start();
}

}  // namespace tevra::window
