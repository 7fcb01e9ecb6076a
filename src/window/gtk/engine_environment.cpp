// The web engine's variables, and the one way this process changes its environment.
#include "window/gtk/engine_environment.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glib.h>

extern "C" char** environ;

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

// Every block and entry ever published, kept for the life of the process: another thread
// may still be walking one (its own getenv, a shell's launch copying the environment).
struct Published {
    std::vector<std::unique_ptr<char*[]>> blocks;
    std::vector<std::unique_ptr<std::string>> entries;
};

// Puts a new block in place of environ: the current one with name set to value, or
// without name. Never setenv or unsetenv: they change the block in place or reallocate
// and free it, under the toolkit's and the engine's threads that read the environment at
// any time, and a getenv walking a freed block crashes the process. Here a reader sees
// the old block or the new one, each whole. The caller is the main thread, the only writer.
void publish(std::string_view name, const std::optional<std::string>& value) {
    static auto* published = new Published();  // never freed: see Published
    std::vector<char*> entries;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        const std::string_view entry(*e);
        if (entry.size() > name.size() && entry.starts_with(name) && entry[name.size()] == '=') continue;
        entries.push_back(*e);
    }
    if (value) {
        auto& entry = published->entries.emplace_back(std::make_unique<std::string>(std::string(name) + "=" + *value));
        entries.push_back(entry->data());
    }
    entries.push_back(nullptr);
    auto& block = published->blocks.emplace_back(std::make_unique<char*[]>(entries.size()));
    std::copy(entries.begin(), entries.end(), block.get());
    // The entries are written before the block is in place, for a reader on any core.
    std::atomic_thread_fence(std::memory_order_release);
    environ = block.get();
}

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
        publish(name_, value);
    }
    ~ScopedVariable() {
        if (set_) publish(name_, saved_);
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
