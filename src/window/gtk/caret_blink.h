// The page's text caret does not blink.
#pragma once

namespace tevra::window {

// The engine repaints the window at every blink of the focused field's caret, and the
// field focused nearly all the time is the terminal's own input, whose caret is never
// seen: that alone kept an idle window at about 1 % of a core. A blink time of about
// 24 days leaves every caret drawn steadily (text fields included). Turning blinking
// off instead does not help: the engine then repaints the caret even more often.
// Call after gtk_init and before the web view exists.
void keep_page_caret_steady();

}  // namespace tevra::window
