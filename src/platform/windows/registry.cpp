// The real registry: keys opened for reading in the 64-bit view, values enumerated in
// the system's order and read as stored (REG_EXPAND_SZ data unexpanded, no NUL added).
#include "platform/registry.h"

#include <windows.h>

#include "platform/windows/wide.h"

namespace tevra::platform {

namespace {

// An open key, closed when it goes.
class Key {
public:
    Key(RegistryHive hive, std::string_view path) {
        const HKEY root = hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        const auto wide = windows::to_wide(path);  // a path that is not UTF-8 names no key
        if (!wide || RegOpenKeyExW(root, wide->c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key_) != ERROR_SUCCESS)
            key_ = nullptr;
    }
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

RegistryValueType type_of(DWORD type) {
    switch (type) {
        case REG_SZ: return RegistryValueType::String;
        case REG_EXPAND_SZ: return RegistryValueType::ExpandString;
        case REG_MULTI_SZ: return RegistryValueType::MultiString;
        default: return RegistryValueType::Other;
    }
}

// One value of an open key; nothing when it is missing or cannot be read. Read with
// RegQueryValueExW, which hands over the stored bytes: RegGetValueW would add a NUL to
// text stored without one.
std::optional<RegistryValue> read_value(HKEY key, const std::wstring& name) {
    // The value may grow between asking its size and reading it: ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return std::nullopt;
        std::u16string data((size + 1) / 2, u'\0');
        LSTATUS st = RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (st == ERROR_MORE_DATA) continue;
        if (st != ERROR_SUCCESS) return std::nullopt;
        data.resize(size / 2);  // whole UTF-16 units; an odd last byte is not text
        return RegistryValue{windows::to_utf8(name), type_of(type), std::move(data)};
    }
    return std::nullopt;
}

class SystemRegistry final : public Registry {
public:
    std::optional<std::vector<RegistryValue>> values(RegistryHive hive, std::string_view path) const override {
        const Key key(hive, path);
        if (!key.get()) return std::nullopt;
        DWORD count = 0;
        DWORD longest_name = 0;
        if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest_name,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<RegistryValue> out;
        std::wstring name(longest_name + 1, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD length = static_cast<DWORD>(name.size());
            const LSTATUS st = RegEnumValueW(key.get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr);
            if (st == ERROR_NO_MORE_ITEMS) break;
            if (st == ERROR_MORE_DATA) {
                // A longer name was added meanwhile: make room and read this index again.
                name.resize(name.size() * 2);
                --i;
                continue;
            }
            if (st != ERROR_SUCCESS) continue;
            if (auto v = read_value(key.get(), std::wstring(name.data(), length))) out.push_back(std::move(*v));
        }
        return out;
    }

    std::optional<RegistryValue> value(RegistryHive hive, std::string_view path, std::string_view name) const override {
        const Key key(hive, path);
        const auto wide = windows::to_wide(name);
        if (!key.get() || !wide) return std::nullopt;
        return read_value(key.get(), *wide);
    }
};

}  // namespace

const Registry* system_registry() {
    static const SystemRegistry registry;
    return &registry;
}

}  // namespace tevra::platform

