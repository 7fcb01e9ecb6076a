// Command-line reading: the table of accepted options, the help and version texts and
// the one-line usage errors.
#include "app/command_line.h"

#include <array>
#include <string_view>

#include "app/build_info.h"

namespace tevra::app {

namespace {

constexpr std::string_view kProgram = "tevra-terminal";

constexpr std::string_view kHelp =
    "Uso: tevra-terminal [opções]\n"
    "\n"
    "Gerenciador de terminais: vários shells numa janela, cada um numa aba.\n"
    "Com o Tevra Terminal já aberto, uma nova execução abre uma nova aba na janela\n"
    "aberta (na pasta dada com -d) e a traz para a frente.\n"
    "\n"
    "Opções:\n"
    "  -d, --directory PASTA  abre o terminal (ou a nova aba) em PASTA\n"
    "  --stdio-bridge         roda sem janela: a ponte de comandos em JSON, uma mensagem\n"
    "                         por linha, na entrada e na saída padrão\n"
    "  --automation           deixa o WebDriver controlar a página (testes)\n"
    "  -h, --help             mostra esta ajuda e sai\n"
    "  --version              mostra a versão e sai\n"
    "\n"
    "Opções do GTK: --display TELA, --class CLASSE, --name NOME, --gtk-module MÓDULOS,\n"
    "--g-fatal-warnings, --gdk-debug, --gdk-no-debug, --gtk-debug, --gtk-no-debug FLAGS.\n";

// Options GTK reads from the same argument list when the window starts. Those with a
// value take it as the next argument or after '='.
struct GtkOption {
    std::string_view name;
    bool takes_value;
};
constexpr std::array<GtkOption, 9> kGtkOptions{{
    {"--display", true},
    {"--class", true},
    {"--name", true},
    {"--gtk-module", true},
    {"--gdk-debug", true},
    {"--gdk-no-debug", true},
    {"--gtk-debug", true},
    {"--gtk-no-debug", true},
    {"--g-fatal-warnings", false},
}};

ImmediateAnswer usage_error(const std::string& what) {
    return {kUsageStatus, "", std::string(kProgram) + ": " + what + " (veja tevra-terminal --help)\n"};
}

// How many arguments a GTK option at `arg` uses (1 or 2), 0 when it is not one, or -1
// when it needs a value that is missing.
int gtk_option_length(std::string_view arg, bool has_next) {
    for (const auto& option : kGtkOptions) {
        if (arg == option.name) return !option.takes_value ? 1 : has_next ? 2 : -1;
        if (option.takes_value && arg.size() > option.name.size() && arg.substr(0, option.name.size()) == option.name &&
            arg[option.name.size()] == '=')
            return 1;
    }
    return 0;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string>& argv) {
    CommandLine line;
    for (std::size_t i = 1; i < argv.size(); ++i) {
        std::string_view arg = argv[i];
        const bool has_next = i + 1 < argv.size();
        if (arg == "-h" || arg == "--help") {
            line.answer = ImmediateAnswer{0, std::string(kHelp), ""};
            return line;
        }
        if (arg == "--version") {
            line.answer = ImmediateAnswer{0, "Tevra Terminal " + std::string(kVersion) + "\n", ""};
            return line;
        }
        if (arg == "--stdio-bridge") {
            line.mode = RunMode::StdioBridge;
        } else if (arg == "--automation" || arg.starts_with("--directory=")) {
            continue;
        } else if (arg == "-d" || arg == "--directory") {
            // The next argument is the folder whatever it looks like; a trailing one alone
            // names no folder, as the folder option rule says.
            ++i;
        } else if (int used = gtk_option_length(arg, has_next); used > 0) {
            i += static_cast<std::size_t>(used - 1);
        } else if (used < 0) {
            line.answer = usage_error("a opção " + std::string(arg) + " precisa de um valor");
            return line;
        } else if (arg.starts_with("-")) {
            line.answer = usage_error("opção desconhecida: " + std::string(arg));
            return line;
        } else {
            line.answer = usage_error("argumento inesperado: " + std::string(arg));
            return line;
        }
    }
    return line;
}

}  // namespace tevra::app
