// The first tab's session, started ahead while the page loads. The desktop app knows
// what the page's first tab will ask for (the default profile, the start folder, the
// launch's command) long before the web view has loaded the page, so it starts that
// shell at once and holds its output. The process's first pty_spawn takes it over when
// it asks for exactly that profile, folder and command; any other first request ends
// it. Either way it is offered once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "pty/manager.h"
#include "support/held_channel.h"
#include "support/session_channel.h"

namespace tevra::app {

class FirstSession {
public:
    explicit FirstSession(std::shared_ptr<pty::PtyManager> sessions);
    FirstSession(const FirstSession&) = delete;
    FirstSession& operator=(const FirstSession&) = delete;

    // Starts the profile's shell (or `command` with the profile's environment, when not
    // empty) in `cwd`, holding its output. A failure is only logged: the page's own
    // request then meets it again and shows it. Starts nothing once the first request
    // has been offered.
    void start(const std::string& profile_id, const pty::ProfileLookup& find_profile,
               const std::optional<std::string>& cwd, const std::vector<std::string>& command = {});

    // The offer of a pty_spawn request. The first one takes the held session when its
    // profile, folder and command are the ones it was started with (the folder as given,
    // null only with null): the session is resized, `channel` receives the held messages and
    // then the rest, and the session id is answered. Otherwise nothing is answered; the
    // held session, when there is one, is ended and its output dropped.
    std::optional<std::string> claim(const std::string& profile_id, const std::optional<std::string>& cwd,
                                     std::uint16_t cols, std::uint16_t rows, std::shared_ptr<SessionChannel> channel,
                                     const std::vector<std::string>& command = {});

    // Shutdown: drops the held output so that no sender stays blocked on it; the session
    // itself ends with the others.
    void drop();

private:
    struct Held {
        std::string session_id;
        std::string profile_id;
        std::optional<std::string> cwd;
        std::vector<std::string> command;
        std::shared_ptr<HeldChannel> channel;
    };
    // Takes the held session, if any, and closes the offer for good.
    std::optional<Held> take();

    const std::shared_ptr<pty::PtyManager> sessions_;
    std::mutex mutex_;  // guards offered_ and held_; held through start() so a claim waits for it
    bool offered_ = false;
    std::optional<Held> held_;
};

}  // namespace tevra::app
