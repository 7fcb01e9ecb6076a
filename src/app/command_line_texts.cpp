// The command line's catalogs and the choice of one from the environment.
#include "app/command_line_texts.h"

namespace tevra::app {

namespace {

// Entries are matched to fields by position: help, unknown option, unexpected argument, missing
// value, missing command, then the closing hint. The middle four are all plain texts, so swapping
// two still compiles and reports the wrong error. parse_command_line prints the help as it stands,
// so it carries its own final line feed. The hint has none and starts with a space, because
// usage_error joins it straight to the message and adds the line feed itself.
constexpr CommandLineTexts kPortuguese{
    "Uso: tevra-terminal [opções] [-e COMANDO [ARGUMENTOS…]]\n"
    "\n"
    "Gerenciador de terminais: vários shells numa janela, cada um numa aba.\n"
    "Com o Tevra Terminal já aberto, uma nova execução abre uma nova aba na janela\n"
    "aberta e a traz para a frente. Sem -d, a aba abre na pasta de onde o programa foi\n"
    "iniciado (a pasta do perfil quando ela é / ou a pasta pessoal).\n"
    "\n"
    "Opções:\n"
    "  -d, --directory PASTA    abre o terminal (ou a nova aba) em PASTA\n"
    "  --working-directory PASTA  o mesmo que -d\n"
    "  -e COMANDO [ARGUMENTOS…] roda COMANDO na aba em vez do programa do perfil padrão;\n"
    "                           tudo o que vem depois de -e é o comando e seus argumentos\n"
    "  -- COMANDO [ARGUMENTOS…] o mesmo que -e\n"
    "  -T, --title TÍTULO       dá à aba o título TÍTULO (como um nome dado à aba)\n"
    "  --stdio-bridge           roda sem janela: a ponte de comandos em JSON, uma mensagem\n"
    "                           por linha, na entrada e na saída padrão\n"
    "  --automation             deixa o WebDriver controlar a página (testes)\n"
    "  -h, --help               mostra esta ajuda e sai\n"
    "  --version                mostra a versão e sai\n"
    "\n"
    "Opções do GTK: --display TELA, --class CLASSE, --name NOME, --gtk-module MÓDULOS,\n"
    "--g-fatal-warnings, --gdk-debug, --gdk-no-debug, --gtk-debug, --gtk-no-debug FLAGS.\n",
    "opção desconhecida: {}",
    "argumento inesperado: {}",
    "a opção {} precisa de um valor",
    "a opção {} precisa de um comando",
    " (veja tevra-terminal --help)",
};

// usage_error puts the argument in place of the first {} only; a text without {} would print
// without naming the argument. For --foo the result is "tevra-terminal: unknown option: --foo (see
// tevra-terminal --help)". This catalog also serves callers that give parse_command_line no
// language, such as options_end, which drops the texts and keeps only the index.
constexpr CommandLineTexts kEnglish{
    "Usage: tevra-terminal [options] [-e COMMAND [ARGUMENTS…]]\n"
    "\n"
    "Terminal manager: several shells in one window, each in a tab.\n"
    "While Tevra Terminal is open, launching it again opens a new tab in the open\n"
    "window and brings it to the front. Without -d, the tab opens in the folder the\n"
    "program was started from (the profile's folder when that is / or the home folder).\n"
    "\n"
    "Options:\n"
    "  -d, --directory FOLDER   opens the terminal (or the new tab) in FOLDER\n"
    "  --working-directory FOLDER  the same as -d\n"
    "  -e COMMAND [ARGUMENTS…]  runs COMMAND in the tab instead of the default profile's\n"
    "                           program; everything after -e is the command and its arguments\n"
    "  -- COMMAND [ARGUMENTS…]  the same as -e\n"
    "  -T, --title TITLE        gives the tab the title TITLE (as a name given to the tab)\n"
    "  --stdio-bridge           runs without a window: the command bridge as JSON, one\n"
    "                           message per line, on standard input and output\n"
    "  --automation             lets WebDriver control the page (tests)\n"
    "  -h, --help               shows this help and exits\n"
    "  --version                shows the version and exits\n"
    "\n"
    "GTK options: --display DISPLAY, --class CLASS, --name NAME, --gtk-module MODULES,\n"
    "--g-fatal-warnings, --gdk-debug, --gdk-no-debug, --gtk-debug, --gtk-no-debug FLAGS.\n",
    "unknown option: {}",
    "unexpected argument: {}",
    "the option {} needs a value",
    "the option {} needs a command",
    " (see tevra-terminal --help)",
};

// The option names in the help are typed by hand in each catalog and not drawn from the parser, so
// an option added to or removed from parse_command_line has to be changed here and in the other
// two as well. Line breaks and column padding are part of the text too.
constexpr CommandLineTexts kSpanish{
    "Uso: tevra-terminal [opciones] [-e COMANDO [ARGUMENTOS…]]\n"
    "\n"
    "Gestor de terminales: varios shells en una ventana, cada uno en una pestaña.\n"
    "Con Tevra Terminal ya abierto, una nueva ejecución abre una nueva pestaña en la\n"
    "ventana abierta y la trae al frente. Sin -d, la pestaña se abre en la carpeta desde\n"
    "la que se inició el programa (la carpeta del perfil cuando es / o la carpeta personal).\n"
    "\n"
    "Opciones:\n"
    "  -d, --directory CARPETA  abre el terminal (o la nueva pestaña) en CARPETA\n"
    "  --working-directory CARPETA  lo mismo que -d\n"
    "  -e COMANDO [ARGUMENTOS…] ejecuta COMANDO en la pestaña en lugar del programa del\n"
    "                           perfil predeterminado; todo lo que sigue a -e es el comando\n"
    "                           y sus argumentos\n"
    "  -- COMANDO [ARGUMENTOS…] lo mismo que -e\n"
    "  -T, --title TÍTULO       da a la pestaña el título TÍTULO (como un nombre dado)\n"
    "  --stdio-bridge           se ejecuta sin ventana: el puente de comandos en JSON, un\n"
    "                           mensaje por línea, en la entrada y la salida estándar\n"
    "  --automation             deja que WebDriver controle la página (pruebas)\n"
    "  -h, --help               muestra esta ayuda y sale\n"
    "  --version                muestra la versión y sale\n"
    "\n"
    "Opciones de GTK: --display PANTALLA, --class CLASE, --name NOMBRE, --gtk-module MÓDULOS,\n"
    "--g-fatal-warnings, --gdk-debug, --gdk-no-debug, --gtk-debug, --gtk-no-debug FLAGS.\n",
    "opción desconocida: {}",
    "argumento inesperado: {}",
    "la opción {} necesita un valor",
    "la opción {} necesita un comando",
    " (consulte tevra-terminal --help)",
};

}  // namespace

// Only the first preferred tag decides; later ones are not tried. With the tags fr, es the answer
// is English, although a Spanish catalog exists.
MessageLanguage message_language(const support::EnvironmentLookup& env) {
    const auto tags = support::preferred_languages(env);
    // Has to come before front(), which is undefined on an empty list.
    if (tags.empty()) return MessageLanguage::English;
    // A view that owns no text, so the list stays a named local until the comparisons are done.
    const std::string_view first = tags.front();
    // Matching by prefix lets a regional tag such as pt-BR choose the same catalog as plain pt.
    // The comparison is case-sensitive.
    if (first.starts_with("pt")) return MessageLanguage::Portuguese;
    if (first.starts_with("es")) return MessageLanguage::Spanish;
    return MessageLanguage::English;
}

// The reference is to a constant that lives as long as the program, so a caller may keep it and
// has nothing to free.
const CommandLineTexts& command_line_texts(MessageLanguage language) {
    switch (language) {
        case MessageLanguage::Portuguese: return kPortuguese;
        case MessageLanguage::Spanish: return kSpanish;
        // Leaves the switch for the return below, which also answers a value outside the
        // enumerators. With no default label, compilers that check enum switches can point out a
        // language added without a case.
        case MessageLanguage::English: break;
    }
    return kEnglish;
}

}  // namespace tevra::app
