// The page built from view/ and compiled into the executable, gzip-compressed: lookup
// by request path, content types and decompression. The table itself is generated at
// build time (cmake/EmbedPage.cmake).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "support/result.h"

namespace tevra::window {

struct EmbeddedFile {
    const char* path;            // "/index.html", "/assets/index-….js", "/logo.svg"
    const unsigned char* gzip;   // the file, gzip-compressed
    std::size_t gzip_size;
};

// The generated table.
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

struct PageFile {
    std::string content_type;
    std::string body;  // decompressed
};

// The content type served for a path, by its extension: the bare MIME type, which
// WebKit compares exactly when it checks style sheets and scripts (the page is UTF-8).
std::string content_type_for(std::string_view path);

// Inflates a gzip stream; an error for anything that is not one whole valid stream.
Result<std::string> gunzip(const unsigned char* data, std::size_t size);

// The file a request path names: "/" and "" stand for "/index.html"; a query or
// fragment is ignored. Nothing when the page has no such file.
std::optional<PageFile> find_page_file(std::string_view path);

}  // namespace tevra::window
