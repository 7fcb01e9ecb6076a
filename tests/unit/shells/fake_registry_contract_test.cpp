// The fake registry of the detection and environment tests holds the contract that the
// real registry holds under Windows (tests/unit/platform/windows/registry_test.cpp).
#include <gtest/gtest.h>

#include "support/fake_registry.h"
#include "support/registry_contract.h"

namespace tevra::testing {
namespace {

TEST(FakeRegistry, HoldsTheRegistryContract) {
    FakeRegistry fake;
    check_registry_contract(fake, "Software\\TevraTerminalTests\\Contract",
                            [&](const std::string& key, const RegistryContractValue& v) {
                                fake.set_raw(platform::RegistryHive::CurrentUser, key, v.name, v.type, v.data);
                            });
}

}  // namespace
}  // namespace tevra::testing
