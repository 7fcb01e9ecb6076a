// FirstSession. The claim's resize, hand-over and kill run outside the lock: only taking
// the held session is serialized, which is what makes the offer happen once.
#include "app/first_session.h"

#include <utility>

#include "support/log.h"

namespace tevra::app {

namespace {

// The page's pane size is not known until the page has laid itself out. 80 x 24 is the
// size programs assume of a terminal anyway, and the claim sets the real size before
// anything is typed; a prompt drawn meanwhile is redrawn on the resize.
constexpr std::uint16_t kGuessedCols = 80;
constexpr std::uint16_t kGuessedRows = 24;

auto logger() { return log::get(log::kPtyTarget); }

}  // namespace

FirstSession::FirstSession(std::shared_ptr<pty::PtyManager> sessions) : sessions_(std::move(sessions)) {}

void FirstSession::start(const std::string& profile_id, const pty::ProfileLookup& find_profile,
                         const std::optional<std::string>& cwd, const std::vector<std::string>& command) {
    std::lock_guard lock(mutex_);
    if (offered_ || held_) return;
    auto channel = std::make_shared<HeldChannel>();
    auto id = sessions_->spawn(profile_id, find_profile, cwd, command, kGuessedCols, kGuessedRows, channel);
    if (!id) {
        logger()->info("terminal da primeira aba não iniciado antes da página: {}", id.error().message());
        return;
    }
    held_ = Held{*id, profile_id, cwd, command, std::move(channel)};
    logger()->info("terminal da primeira aba iniciado antes da página: perfil {}", profile_id);
}

std::optional<std::string> FirstSession::claim(const std::string& profile_id, const std::optional<std::string>& cwd,
                                               std::uint16_t cols, std::uint16_t rows,
                                               std::shared_ptr<SessionChannel> channel,
                                               const std::vector<std::string>& command) {
    auto held = take();
    if (!held) return std::nullopt;
    if (held->profile_id != profile_id || held->cwd != cwd || held->command != command) {
        // Dropped before the kill, so the ended shell's last output and exit go nowhere.
        held->channel->discard();
        sessions_->kill(held->session_id);
        logger()->info("terminal da primeira aba descartado: a página pediu outro (perfil {}, pasta {})", profile_id,
                       cwd.value_or("nenhuma"));
        return std::nullopt;
    }
    // A shell that has already ended has no console left to size; its output and exit
    // are still handed over below.
    if (auto resized = sessions_->resize(held->session_id, cols, rows); !resized)
        logger()->info("terminal da primeira aba {}: tamanho não ajustado: {}", held->session_id,
                       resized.error().message());
    held->channel->attach(std::move(channel));
    logger()->info("terminal da primeira aba entregue à página: sessão {}", held->session_id);
    return held->session_id;
}

void FirstSession::drop() {
    auto held = take();
    if (!held) return;
    held->channel->discard();
    logger()->info("terminal da primeira aba descartado no encerramento: sessão {}", held->session_id);
}

std::optional<FirstSession::Held> FirstSession::take() {
    std::lock_guard lock(mutex_);
    offered_ = true;
    return std::exchange(held_, std::nullopt);
}

}  // namespace tevra::app
