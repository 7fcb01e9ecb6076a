// A real registry key for a test under HKEY_CURRENT_USER, removed with everything in it
// afterwards, and the writing of raw values into it (or into another key of that hive).
#pragma once

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

namespace tevra::testing {

// Writes `bytes` as a value of `type` under HKEY_CURRENT_USER\`key`, creating the key.
inline void set_user_value(const std::wstring& key, const std::wstring& name, DWORD type, const void* bytes,
                           DWORD size) {
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(k, name.c_str(), 0, type, static_cast<const BYTE*>(bytes), size), ERROR_SUCCESS);
    RegCloseKey(k);
}

// A text value with its terminating NUL, as programs store them.
inline void set_user_text(const std::wstring& key, const std::wstring& name, DWORD type, const std::wstring& text) {
    set_user_value(key, name, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

inline void delete_user_value(const std::wstring& key, const std::wstring& name) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &k) != ERROR_SUCCESS) return;
    RegDeleteValueW(k, name.c_str());
    RegCloseKey(k);
}

class RegistryScratchKey {
public:
    RegistryScratchKey() : path_(L"Software\\TevraTerminalTests\\" + std::to_wstring(GetCurrentProcessId())) {}
    ~RegistryScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, path_.c_str()); }
    RegistryScratchKey(const RegistryScratchKey&) = delete;
    RegistryScratchKey& operator=(const RegistryScratchKey&) = delete;

    const std::wstring& path() const { return path_; }
    std::string utf8_path() const { return std::string(path_.begin(), path_.end()); }  // ASCII

private:
    std::wstring path_;
};

}  // namespace tevra::testing
