// An in-memory registry for tests: keys per hive, values in the order they were set,
// key and value names compared without regard to case as the real one does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/registry.h"

namespace tevra::testing {

class FakeRegistry final : public platform::Registry {
public:
    using Hive = platform::RegistryHive;
    using Type = platform::RegistryValueType;

    // Stores raw UTF-16 data (NULs included) under a value, creating the key.
    void set_raw(Hive hive, const std::string& key, const std::string& name, Type type, std::u16string data) {
        auto& values = keys_[{hive, upper(key)}];
        for (auto& v : values) {
            if (upper(v.name) == upper(name)) {
                v = {name, type, std::move(data)};
                return;
            }
        }
        values.push_back({name, type, std::move(data)});
    }

    // Stores ASCII/Latin-1 text as UTF-16 with the terminating NUL the registry keeps.
    void set(Hive hive, const std::string& key, const std::string& name, Type type, const std::string& text) {
        std::u16string data;
        for (unsigned char c : text) data.push_back(c);
        data.push_back(u'\0');
        set_raw(hive, key, name, type, std::move(data));
    }

    void add_key(Hive hive, const std::string& key) { keys_[{hive, upper(key)}]; }

    std::optional<std::vector<platform::RegistryValue>> values(Hive hive, std::string_view key) const override {
        const auto it = keys_.find({hive, upper(key)});
        if (it == keys_.end()) return std::nullopt;
        return it->second;
    }

    std::optional<platform::RegistryValue> value(Hive hive, std::string_view key,
                                                 std::string_view name) const override {
        const auto it = keys_.find({hive, upper(key)});
        if (it == keys_.end()) return std::nullopt;
        for (const auto& v : it->second) {
            if (upper(v.name) == upper(name)) return v;
        }
        return std::nullopt;
    }

private:
    static std::string upper(std::string_view s) {
        std::string out(s);
        for (char& c : out) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
        return out;
    }

    std::map<std::pair<Hive, std::string>, std::vector<platform::RegistryValue>> keys_;
};

}  // namespace tevra::testing
