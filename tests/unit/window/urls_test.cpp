// Which addresses belong to the app's page, and which the page may hand to the system.
#include <gtest/gtest.h>

#include "window/page/urls.h"

namespace tevra::window {
namespace {

TEST(Urls, OnlyTheAppsOwnOriginIsThePage) {
    // The host has to end right after "app", at the end of the text, a slash or a question mark.
    // "app.evil" and "app@evil" begin with the same characters but name another host, so a plain
    // prefix check would let them in.
    const struct {
        const char* url;
        bool page;
    } cases[] = {
        {"tevra://app/index.html", true},
        {"tevra://app/", true},
        {"tevra://app", true},
        {"tevra://app?x", true},
        {"tevra://app.evil/index.html", false},
        {"tevra://app@evil/", false},
        {"tevra://other/index.html", false},
        {"https://app/index.html", false},
        {"about:blank", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_page_url(c.url), c.page) << c.url;
}

TEST(Urls, TheSystemOpensOnlyWebAndMailAddresses) {
    // The scheme is compared without regard to case. http needs the two slashes after its colon,
    // and mailto needs something after it, so "http:example.com" and a bare "mailto:" are refused.
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.com/a?b", true},
        {"http://localhost:8080", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:someone@example.com", true},
        {"mailto:", false},
        {"http:example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"tevra://app/index.html", false},
        {"/usr/bin/xterm", false},
        {"smb://host/share", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_openable_url(c.url), c.openable) << c.url;
}

}  // namespace
}  // namespace tevra::window
