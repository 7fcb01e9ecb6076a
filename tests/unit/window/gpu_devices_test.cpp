// Whether the machine offers any GPU: a DRM node or the NVIDIA driver's nodes in a real
// device folder count; empty folders, other devices and a missing folder do not.
#include "window/graphics/gpu_devices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace tevra::window {
namespace {

TEST(GpuDevices, AnyDrmOrNvidiaNodeCounts) {
    struct Case {
        std::vector<std::string> entries;  // files made under the device folder
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"dri/"}, false},
        {{"dri/by-path/"}, false},
        {{"null", "tty0", "fb0"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/card0"}, true},
        {{"nvidia0", "nvidiactl"}, true},
    };
    for (const auto& c : cases) {
        testing::ScratchFolder dev;
        for (const auto& entry : c.entries) {
            // A trailing slash marks a folder, which lets the table tell an empty dri folder from
            // one that holds a node.
            if (entry.ends_with('/')) {
                dev.folder(entry);
            } else {
                dev.file(entry);
            }
        }
        EXPECT_EQ(has_gpu_device(dev.root()), c.gpu) << ::testing::PrintToString(c.entries);
    }
}

TEST(GpuDevices, MissingFolderIsNoGpu) { EXPECT_FALSE(has_gpu_device("/nonexistent/dev")); }

}  // namespace
}  // namespace tevra::window
