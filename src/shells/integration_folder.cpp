// The integration folder; see integration_folder.h.
#include "shells/integration_folder.h"

#include "platform/files.h"
#include "shells/shell_integration.h"

namespace tevra::shells {

// Writes the compiled-in scripts one by one and stops at the first failure, returning that error
// and leaving the scripts already written in place.
Result<std::filesystem::path> write_integration_folder(const std::filesystem::path& runtime_dir) {
    namespace files = platform::files;
    const auto folder = runtime_dir / kIntegrationFolderName;
    for (const auto& script : integration_scripts()) {
        const auto target = folder / files::path_from_utf8(script.path);
        if (auto made = files::create_private_folders(target.parent_path()); !made) return made.error();
        // Appending keeps the temporary file beside its target: bash/bashrc is paired with
        // bash/bashrc.tmp.
        auto tmp = target;
        tmp += ".tmp";
        if (auto written = files::replace_atomically(target, tmp, script.text); !written) return written.error();
    }
    return folder;
}

}  // namespace tevra::shells
