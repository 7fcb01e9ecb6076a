// What the window commands ask of the window: the operations the page may perform on
// its own window, the native file chooser, and the desktop's clipboard. The desktop window implements them with
// GTK; the command tests use a recording fake.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tevra::window {

// The window's own light or dark look; none follows the desktop's choice.
enum class WindowTheme { Dark, Light };

struct FileFilter {
    std::optional<std::string> name;
    std::vector<std::string> extensions;  // without the dot
    // Also admits every file this system may run as a program, whatever its name (on
    // Linux programs carry the execute permission, not an extension).
    bool executables = false;
};

struct DialogOptions {
    bool directory = false;  // choose folders instead of files
    bool multiple = false;
    std::string title;                        // empty: the chooser's own title
    std::optional<std::string> default_path;  // a folder to start in, or a file to preselect
    std::vector<FileFilter> filters;
};

// The paths chosen, or none when the user cancelled.
using FilesChosen = std::function<void(std::optional<std::vector<std::string>>)>;

// The desktop's two text selections: the clipboard (copy and paste) and the primary
// selection (the text last selected anywhere, pasted with the middle button).
enum class Selection { Clipboard, Primary };

// The text a selection offers; empty when no program offers text.
using TextRead = std::function<void(std::string)>;

class WindowOperations {
public:
    virtual ~WindowOperations() = default;

    virtual void minimize() = 0;
    virtual void toggle_maximize() = 0;
    virtual bool is_maximized() = 0;
    virtual bool is_fullscreen() = 0;
    // Whether the web view composites with a GPU; off on a software GL, where the page's
    // terminals draw without WebGL too.
    virtual bool hardware_acceleration() = 0;
    virtual void set_fullscreen(bool fullscreen) = 0;
    virtual void set_theme(std::optional<WindowTheme> theme) = 0;
    virtual void focus() = 0;
    // The title the window manager, task bars and window switchers show.
    virtual void set_title(const std::string& title) = 0;
    // Asks the desktop to draw the user to the window (the urgency hint); the window
    // clears it itself once it has the focus.
    virtual void set_urgent(bool urgent) = 0;
    // Lets the window manager move the window with the pointer while its button is held.
    virtual void start_dragging() = 0;
    // Destroys the window without asking the page; the application then ends.
    virtual void destroy() = 0;
    // Shows the chooser; chosen is called once, later, on the main loop.
    virtual void choose_files(const DialogOptions& options, FilesChosen chosen) = 0;
    // Asks the selection's owner for its text; read is called once, later, on the main loop.
    virtual void read_text(Selection selection, TextRead read) = 0;
    // Makes the window the selection's owner, offering text.
    virtual void write_text(Selection selection, const std::string& text) = 0;
};

}  // namespace tevra::window
