// What Windows shell detection may look at: environment variables, files and folders,
// the registry, and programs started without a console window. Real on Windows; tests
// give a fake over real temporary folders.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace tevra::platform {

struct ProcessResult {
    std::uint32_t exit_code = 0;
    std::string output;  // everything written to standard output, as bytes
};

// A started program whose standard output is captured.
class CapturedProcess {
public:
    virtual ~CapturedProcess() = default;
    virtual std::uint32_t pid() const = 0;
    // Blocks until the program ends; nothing when waiting failed. Called once.
    virtual std::optional<ProcessResult> wait() = 0;
};

class MachineView {
public:
    virtual ~MachineView() = default;
    // A variable of the host process (name without regard to case): its value when set
    // and valid Unicode.
    virtual std::optional<std::string> env(std::string_view name) const = 0;
    // An existing object that is not a folder (links followed); errors count as no.
    virtual bool is_file(const std::string& path) const = 0;
    // The entry names of a folder in listing order; nothing when it cannot be listed.
    virtual std::optional<std::vector<std::string>> list_folder(const std::string& path) const = 0;
    virtual const Registry& registry() const = 0;
    // Starts a program without a console window, standard input and error connected
    // to nothing, standard output captured; nothing when it cannot be started.
    virtual std::shared_ptr<CapturedProcess> start_captured(const std::string& program,
                                                            const std::vector<std::string>& args) const = 0;
    // Starts a program without a console window and waits for it to end; its exit code,
    // or nothing when it could not be started or waited for.
    virtual std::optional<std::uint32_t> run(const std::string& program,
                                             const std::vector<std::string>& args) const = 0;
};

#ifdef _WIN32
// The running system.
const MachineView& system_machine();
#endif

}  // namespace tevra::platform
