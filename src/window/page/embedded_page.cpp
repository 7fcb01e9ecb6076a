// Serving the embedded page's files from memory.
#include "window/page/embedded_page.h"

#include <zlib.h>

#include <array>
#include <utility>

namespace tevra::window {

// Turns a request path into a body and its MIME type. find_page_file() cuts the path down to its
// file name part, looks for it in the embedded table, inflates the match with gunzip() and asks
// content_type_for() for the type. Nothing is cached: a repeated request inflates the file again
// into its own string. The extension comparison is case-sensitive, so "/logo.PNG" falls through to
// application/octet-stream.
std::string content_type_for(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
        {".html", "text/html"},
        {".js", "text/javascript"},
        {".mjs", "text/javascript"},
        {".css", "text/css"},
        {".svg", "image/svg+xml"},
        {".png", "image/png"},
        {".ico", "image/x-icon"},
        {".json", "application/json"},
        {".woff2", "font/woff2"},
        {".woff", "font/woff"},
        {".ttf", "font/ttf"},
        {".txt", "text/plain"},
    }};
    // The dot is looked for in the last segment only, so a folder's dot is not taken for an
    // extension: "/v1.2/readme" has none, "/app.min.js" has ".js".
    const auto slash = path.rfind('/');
    const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = name.rfind('.');
    if (dot != std::string_view::npos) {
        const auto ext = name.substr(dot);
        for (const auto& [e, type] : kTypes) {
            if (e == ext) return std::string(type);
        }
    }
    return "application/octet-stream";
}

Result<std::string> gunzip(const unsigned char* data, std::size_t size) {
    z_stream zs{};
    // 16 + MAX_WBITS: gzip wrapper only.
    if (inflateInit2(&zs, 16 + MAX_WBITS) != Z_OK) return HostError::io("zlib: inflateInit2 failed");
    zs.next_in = const_cast<unsigned char*>(data);
    zs.avail_in = static_cast<uInt>(size);
    std::string out;
    std::array<char, 64 * 1024> buf{};
    int rc = Z_OK;
    while (rc == Z_OK) {
        zs.next_out = reinterpret_cast<unsigned char*>(buf.data());
        zs.avail_out = static_cast<uInt>(buf.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        // Append before looking at rc: the pass that reports Z_STREAM_END usually carries output
        // too. A 150,000-byte file comes out as 65,536 + 65,536 + 18,928 bytes.
        out.append(buf.data(), buf.size() - zs.avail_out);
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) break;  // input ended before the stream did
    }
    // Z_STREAM_END alone is not enough: bytes left after the stream, even a second gzip member,
    // make the input invalid.
    const bool whole = rc == Z_STREAM_END && zs.avail_in == 0;
    std::string reason = zs.msg ? zs.msg : "truncated or trailing data";
    inflateEnd(&zs);
    if (!whole) return HostError::io("zlib: " + reason);
    return out;
}

std::optional<PageFile> find_page_file(std::string_view path) {
    const auto cut = path.find_first_of("?#");
    if (cut != std::string_view::npos) path = path.substr(0, cut);
    if (path.empty() || path == "/") path = "/index.html";
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const auto& f = kEmbeddedFiles[i];
        // The match is exact, without percent-decoding or resolving "..". The path was cut first,
        // so "/a.js?v=2" finds "/a.js" and "?v=2" alone finds the index.
        if (path != f.path) continue;
        auto body = gunzip(f.gzip, f.gzip_size);
        if (!body) return std::nullopt;
        return PageFile{content_type_for(path), std::move(body.value())};
    }
    return std::nullopt;
}

}  // namespace tevra::window
