// The window icon: the page's logo, compiled into the executable so that the window has
// its icon whether or not the icon theme holds the installed copies.
#pragma once

namespace tevra::window {

// Makes the logo, at the sizes window managers and task bars ask for, the icon of every
// window created afterwards. A logo that does not load is logged; the window then keeps
// the desktop's default icon.
void set_default_window_icon();

}  // namespace tevra::window
