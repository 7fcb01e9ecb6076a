// Temporary Windows bodies, only so the headless host links until the registry reader
// and the single-instance guard for Windows land (they replace this file): no registry,
// and every launch is the running instance.
#include "platform/registry.h"
#include "platform/single_instance.h"

namespace tevra::platform {

const Registry* system_registry() { return nullptr; }

Result<std::filesystem::path> instance_dir(const std::optional<std::string>&, const std::filesystem::path& temp_dir) {
    return temp_dir / "tevra-terminal";
}

InstanceListener::~InstanceListener() = default;

Result<InstanceClaim> claim_instance(const std::filesystem::path&, const std::vector<std::string>&,
                                     const std::string&, HandoffCallback) {
    return InstanceClaim{};
}

}  // namespace tevra::platform
