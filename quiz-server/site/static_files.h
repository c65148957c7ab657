#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "quiz-server/http/http_message.h"

namespace velora::quiz_server {

// One file of the site as it is sent.
// Its bodies are shared by every reply that sends them, never copied.
struct StaticFile {
    std::string contentType;
    std::shared_ptr<const std::string> body;
    // The same body compressed with gzip, when the folder holds NAME.gz.
    std::shared_ptr<const std::string> gzipBody;
    std::string etag;
    std::string cacheControl;
};

// The files of a site, read from a folder once when the server starts, so
// a request never reaches the file system: no path from a client is ever
// opened, and a file changed under a running server does not change what
// it sends (a new build is served after a restart). Names are paths below
// the folder of letters, digits, '.', '_' and '-' segments; anything else
// in the folder (links, hidden files, other names) is left out.
class StaticSite {
  public:
    // Caps on what a folder may hold, so a wrong folder cannot fill memory.
    static constexpr std::size_t kMaxFiles = 512;
    static constexpr std::size_t kMaxBytes = 64 << 20;

    // Throws std::runtime_error when the folder cannot be read, holds no
    // index.html, or is over the caps.
    static std::shared_ptr<StaticSite> load(const std::filesystem::path& folder);

    // Adds or replaces a file made by the server itself.
    void add(std::string name, std::string contentType, std::string body);

    const StaticFile* find(std::string_view name) const;
    std::size_t size() const { return files_.size(); }

  private:
    std::map<std::string, StaticFile, std::less<>> files_;
};

// The Content-Type a file is sent with, by its name's extension.
std::string_view contentTypeFor(std::string_view name);

// Whether the Accept-Encoding header value takes gzip (and not with q=0).
bool acceptsGzip(std::string_view acceptEncoding);

// Answers a GET or HEAD of `path` (decoded) below the site's base path
// `webPath`: the file (a folder's index.html for the folder), its gzip copy
// when the client takes one, 304 when
// If-None-Match names its tag, a redirect from the path without its last
// slash, 404 for anything else. Every reply carries the page's security
// headers.
void serveStatic(const StaticSite& site, std::string_view webPath, const HttpRequest& req,
                 HttpReply& res);

}  // namespace velora::quiz_server
