// The embedded page: lookup by request path, content types, gzip decoding.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>

#include "window/page/embedded_page.h"

namespace tevra::window {
namespace {

// Compresses in one call: the output buffer is sized for the worst case up front, so a single
// deflate with Z_FINISH must reach Z_STREAM_END. The tests feed its result to gunzip_text, whole
// or damaged.
std::string gzip(const std::string& text) {
    z_stream zs{};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of its own zlib
    // wrapper.
    EXPECT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&zs, text.size()) + 32, '\0');
    // zlib may declare next_in without const, hence the cast; deflate only reads the input.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    // Cut to the bytes written, so the string ends with the gzip trailer; the damage test counts
    // back from that end.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

Result<std::string> gunzip_text(const std::string& bytes) {
    return gunzip(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Only the last extension of the last path segment counts: a dot in a folder name, as in
// "/assets.d/noext" or "/.html/x", gives no type, and "/a.tar.gz" is judged by "gz".
TEST(EmbeddedPage, ContentTypeFollowsTheExtension) {
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"/index.html", "text/html"},
        {"/assets/index-AbC1.js", "text/javascript"},
        {"/assets/style-x.css", "text/css"},
        {"/logo.svg", "image/svg+xml"},
        {"/fonts/a.woff2", "font/woff2"},
        {"/a.tar.gz", "application/octet-stream"},
        {"/assets.d/noext", "application/octet-stream"},
        {"/.html/x", "application/octet-stream"},
    };
    for (const auto& c : cases) EXPECT_EQ(content_type_for(c.path), c.type) << c.path;
}

TEST(EmbeddedPage, GunzipReturnsTheOriginalBytes) {
    std::string text(200000, '\0');
    // Gives 0, 138, 25 and so on, repeating every 251 bytes, so the text holds NULs and bytes
    // above 0x7F.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>((i * 7919) % 251);
    for (const std::string& original : {std::string(), std::string("<!doctype html>"), text}) {
        auto out = gunzip_text(gzip(original));
        ASSERT_TRUE(out) << out.error().message();
        EXPECT_EQ(*out, original);
    }
}

TEST(EmbeddedPage, GunzipRefusesDamagedStreams) {
    const std::string good = gzip("hello, page");
    std::string corrupted = good;
    // The trailer is eight bytes, the CRC-32 and then the length, so the sixth byte from the end
    // is the third of the CRC. XOR with a nonzero value is sure to change it.
    corrupted[corrupted.size() - 6] ^= 0x5a;  // inside the CRC-checked trailer
    const std::string cases[] = {
        good.substr(0, good.size() / 2),  // truncated
        good + "trailing",                // bytes after the stream
        corrupted,
        "not gzip at all",
        "",
    };
    for (const auto& bytes : cases) EXPECT_FALSE(gunzip_text(bytes)) << bytes.size();
}

TEST(EmbeddedPage, ServesTheBuiltPage) {
    auto index = find_page_file("/index.html");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->content_type, "text/html");
    EXPECT_NE(index->body.find("id=\"root\""), std::string::npos);

    // An empty path and "/" both mean the index, and a query or fragment plays no part in the
    // lookup.
    for (const char* alias : {"/", "", "/?x=1", "/index.html#top"}) {
        auto same = find_page_file(alias);
        ASSERT_TRUE(same) << alias;
        EXPECT_EQ(same->body, index->body) << alias;
    }
    auto logo = find_page_file("/logo.svg");
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->content_type, "image/svg+xml");

    int scripts = 0;
    int sheets = 0;
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const std::string path = kEmbeddedFiles[i].path;
        ASSERT_TRUE(find_page_file(path)) << path;
        if (path.starts_with("/assets/") && path.ends_with(".js")) ++scripts;
        if (path.starts_with("/assets/") && path.ends_with(".css")) ++sheets;
    }
    // The entry script and the parts loaded after the first frame, each its own file.
    EXPECT_GE(scripts, 2);
    EXPECT_GE(sheets, 1);
    const auto entry = index->body.find("src=\"/assets/");
    ASSERT_NE(entry, std::string::npos);
    // Skips the five characters of src=" so that the path starts at its slash and runs to the
    // closing quote. The assertion above keeps npos out of this sum.
    const auto start = entry + std::string("src=\"").size();
    EXPECT_TRUE(find_page_file(index->body.substr(start, index->body.find('"', start) - start)));

    // Paths are matched as they stand: ".." is not resolved, the leading slash is required, and a
    // folder is not a file.
    for (const char* missing : {"/nope.html", "/../index.html", "index.html", "/assets/"}) {
        EXPECT_FALSE(find_page_file(missing)) << missing;
    }
}

// The engine keeps a script's text for the page's life, as UTF-16 once one character
// is beyond Latin-1; the bundle escapes everything outside ASCII so it stays one byte a
// character.
TEST(EmbeddedPage, ScriptIsAscii) {
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const std::string path = kEmbeddedFiles[i].path;
        if (!path.ends_with(".js")) continue;
        auto file = find_page_file(path);
        ASSERT_TRUE(file) << path;
        // Where char is signed, a byte such as 0xC3 is -61 and would never compare as 0x80 or more
        // without the cast.
        const auto wide = std::find_if(file->body.begin(), file->body.end(),
                                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        EXPECT_EQ(wide, file->body.end()) << path << " has a non-ASCII byte at " << (wide - file->body.begin());
    }
}

}  // namespace
}  // namespace tevra::window
