// SessionWriter and its schedule.
#include "app/session_writer.h"

#include <algorithm>

#include "platform/files.h"
#include "support/log.h"

namespace tevra::app {

void WriteSchedule::changed(Clock::time_point now) {
    if (!changed_at_) changed_at_ = now;
}

void WriteSchedule::written(Clock::time_point now) {
    last_write_ = now;
    changed_at_.reset();
}

std::optional<WriteSchedule::Clock::time_point> WriteSchedule::due() const {
    if (!changed_at_) return std::nullopt;
    if (!last_write_) return *changed_at_;
    return std::max(*changed_at_, *last_write_ + interval_);
}

SessionWriter::SessionWriter(std::filesystem::path path, std::chrono::milliseconds interval)
    : path_(std::move(path)), schedule_(interval), thread_([this] { run(); }) {}

SessionWriter::~SessionWriter() { close(); }

void SessionWriter::update(std::string text) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) return;
        pending_ = std::move(text);
        schedule_.changed(WriteSchedule::Clock::now());
    }
    wake_.notify_one();
}

void SessionWriter::close() {
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void SessionWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        auto due = schedule_.due();
        const auto now = WriteSchedule::Clock::now();
        if (pending_ && (closing_ || (due && now >= *due))) {
            std::string text = std::move(*pending_);
            pending_.reset();
            schedule_.written(now);
            lock.unlock();
            write(text);
            lock.lock();
            continue;
        }
        if (closing_) return;
        if (due) wake_.wait_until(lock, *due);
        else wake_.wait(lock);
    }
}

void SessionWriter::write(const std::string& text) const {
    std::filesystem::path tmp = path_;
    tmp += ".tmp";
    auto made = platform::files::create_private_folders(path_.parent_path());
    auto st = made ? platform::files::replace_atomically(path_, tmp, text) : made;
    if (!st) log::get(log::kLibTarget)->warn("a sessão não foi salva em {}: {}", platform::files::path_to_utf8(path_), st.error().message());
}

}  // namespace tevra::app
