// Posting work to the GLib main loop in order.
#include "window/gtk/main_loop.h"

#include "support/log.h"

namespace tevra::window {

GtkMainExecutor::~GtkMainExecutor() {
    std::lock_guard lock(mutex_);
    if (source_ != 0) g_source_remove(source_);
    source_ = 0;
    queue_.clear();
}

void GtkMainExecutor::post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
    // One idle source drains the whole queue, so tasks keep their posting order.
    if (source_ == 0) source_ = g_idle_add_full(G_PRIORITY_DEFAULT, &GtkMainExecutor::drain, this, nullptr);
}

gboolean GtkMainExecutor::drain(gpointer data) {
    auto* self = static_cast<GtkMainExecutor*>(data);
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(self->mutex_);
        batch.swap(self->queue_);
        self->source_ = 0;
    }
    for (auto& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            log::get(log::kLibTarget)->error("tarefa do laço principal falhou: {}", e.what());
        }
    }
    return G_SOURCE_REMOVE;
}

}  // namespace tevra::window
