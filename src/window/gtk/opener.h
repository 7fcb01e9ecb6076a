// The system opener of the desktop build: addresses and folders go to the desktop's
// default handler (g_app_info_launch_default_for_uri).
#pragma once

#include <string>

#include "app/embedding.h"

namespace tevra::window {

class GioOpener final : public app::SystemOpener {
public:
    // A folder path or any URI; failures carry GLib's description.
    Status open(const std::string& path_or_uri) override;
};

}  // namespace tevra::window
