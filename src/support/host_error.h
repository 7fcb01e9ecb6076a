// Host errors: the failure kinds of host commands and their Portuguese texts.
// Only the text reaches the page; the kind is for the host's own code and tests.
#pragma once

#include <cstddef>
#include <string>
#include <system_error>

namespace tevra {

enum class HostErrorKind { SessionNotFound, ProfileNotFound, ExecutableNotFound, Terminal, Config, Io, InputFull };

struct HostError {
    HostErrorKind kind;
    std::string detail;  // the carried text put into the kind's template

    // The text the page sees.
    std::string message() const {
        switch (kind) {
            case HostErrorKind::SessionNotFound: return "sessão de terminal não encontrada: " + detail;
            case HostErrorKind::ProfileNotFound: return "perfil de shell não encontrado: " + detail;
            case HostErrorKind::ExecutableNotFound: return "executável não encontrado: " + detail;
            case HostErrorKind::Terminal: return "falha no terminal: " + detail;
            case HostErrorKind::Config: return "configuração inválida: " + detail;
            case HostErrorKind::Io: return detail;
            case HostErrorKind::InputFull: return "entrada do terminal cheia: " + detail;
        }
        return detail;
    }

    static HostError session_not_found(std::string id) { return {HostErrorKind::SessionNotFound, std::move(id)}; }
    static HostError profile_not_found(std::string id) { return {HostErrorKind::ProfileNotFound, std::move(id)}; }
    static HostError executable_not_found(std::string cmd) { return {HostErrorKind::ExecutableNotFound, std::move(cmd)}; }
    static HostError terminal(std::string text) { return {HostErrorKind::Terminal, std::move(text)}; }
    static HostError config(std::string text) { return {HostErrorKind::Config, std::move(text)}; }
    static HostError io(std::string text) { return {HostErrorKind::Io, std::move(text)}; }
    // A write refused because, with it, more than `limit` bytes of a session's input
    // would wait for its program to read them.
    static HostError input_full(std::size_t limit) {
        return {HostErrorKind::InputFull, "mais de " + std::to_string(limit) + " bytes aguardariam a leitura do programa"};
    }

    // An operating-system failure: the system's message followed by " (os error N)".
    static HostError os(int code) { return io(os_error_text(code)); }
    static HostError os(const std::error_code& ec) { return io(os_error_text(ec.value())); }

    static std::string os_error_text(int code) {
        return std::system_category().message(code) + " (os error " + std::to_string(code) + ")";
    }
};

}  // namespace tevra
