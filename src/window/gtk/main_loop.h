// The main-loop executor of the desktop build: work posted from any thread runs on the
// GLib main loop, one task at a time, in posting order.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include <glib.h>

#include "bridge/dispatcher.h"

namespace tevra::window {

class GtkMainExecutor final : public bridge::Executor {
public:
    GtkMainExecutor() = default;
    // Tasks still queued are dropped; no task runs after this.
    ~GtkMainExecutor() override;
    GtkMainExecutor(const GtkMainExecutor&) = delete;
    GtkMainExecutor& operator=(const GtkMainExecutor&) = delete;

    void post(std::function<void()> task) override;

private:
    static gboolean drain(gpointer self);

    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
    guint source_ = 0;
};

}  // namespace tevra::window
