// Reading and writing `.window-state.json`.
#include "window/state/window_state.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/files.h"

namespace tevra::window {

namespace {

using Json = nlohmann::ordered_json;

// Sizes beyond this are not a window anyone had; the file is then ignored.
constexpr int kMaxSide = 100000;

// A missing key, a value of another type and a number out of range all give nothing. 1100.0 is
// refused too, being a floating-point number in JSON. The range is checked before narrowing to
// int.
std::optional<int> read_int(const Json& doc, const char* key) {
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_number_integer()) return std::nullopt;
    const auto v = it->get<long long>();
    if (v < -kMaxSide || v > kMaxSide) return std::nullopt;
    return static_cast<int>(v);
}

// How much of the top edge must be on a screen to grab and drag the window.
constexpr int kGripWidth = 64;
constexpr int kGripHeight = 32;

}  // namespace

// The grip must fit on a single screen; parts on two screens are not added up. On a 1920x1080
// screen at 0,0, a window 1100 wide at x = 1856 overlaps by 1920 - 1856 = 64 and passes, while x =
// 1857 leaves 63 and fails. The largest y that passes is 1080 - 32 = 1048.
bool position_on_screen(const WindowState& state, const std::vector<ScreenArea>& screens) {
    if (!state.x || !state.y) return false;
    const long long x = *state.x;
    const long long y = *state.y;
    for (const auto& s : screens) {
        // 0LL makes the sums long long, so that large coordinates cannot overflow int. The overlap
        // is negative when window and screen lie apart.
        const long long overlap = std::min(x + state.width, 0LL + s.x + s.width) - std::max(x, 0LL + s.x);
        if (overlap >= kGripWidth && y >= s.y && y + kGripHeight <= 0LL + s.y + s.height) return true;
    }
    return false;
}

std::optional<WindowState> load_window_state(const std::filesystem::path& config_dir) {
    std::ifstream in(config_dir / kWindowStateFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions off, malformed or empty text gives a discarded value, which is not an object
    // and so fails the next test.
    const Json doc = Json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) return std::nullopt;

    const auto width = read_int(doc, "width");
    const auto height = read_int(doc, "height");
    // Only the size is required. A bad position or maximized flag below leaves that field at its
    // default and keeps the rest.
    if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
    WindowState st;
    st.width = *width;
    st.height = *height;
    const auto x = read_int(doc, "x");
    const auto y = read_int(doc, "y");
    if (x && y) {  // a position is only used whole
        st.x = x;
        st.y = y;
    }
    if (auto it = doc.find("maximized"); it != doc.end() && it->is_boolean()) st.maximized = it->get<bool>();
    return st;
}

Status save_window_state(const std::filesystem::path& config_dir, const WindowState& state) {
    std::error_code ec;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(config_dir, ec);
    if (ec) return HostError::os(ec);

    Json doc;
    doc["width"] = state.width;
    doc["height"] = state.height;
    // Half a position is not written, matching load_window_state(), which takes both coordinates
    // or neither.
    if (state.x && state.y) {
        doc["x"] = *state.x;
        doc["y"] = *state.y;
    }
    doc["maximized"] = state.maximized;
    const std::string text = doc.dump(2) + "\n";

    const auto target = config_dir / kWindowStateFile;
    auto tmp = target;
    tmp += ".tmp";
    if (auto written = platform::files::replace_atomically(target, tmp, text); !written) {
        // A failed write must not leave its temporary file behind. The result of the removal is
        // ignored, so the caller gets the error of the write itself.
        std::filesystem::remove(tmp, ec);
        return written;
    }
    return ok_status();
}

}  // namespace tevra::window
