#include "quiz-server/site/static_files.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

#include "quiz-server/http/entity_tag.h"
#include "quiz-server/http/reply.h"
#include "text/ascii.h"

namespace velora::quiz_server {
namespace {

// What the page may do: its own scripts and the game's WebAssembly, and
// requests to this server only. Nothing inline, nothing from elsewhere, no
// framing.
constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; connect-src 'self'; "
    "img-src 'self'; style-src 'self'; manifest-src 'self'; worker-src 'self'; "
    "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

bool plainSegment(std::string_view segment) {
    if (segment.empty() || segment.front() == '.') {
        return false;
    }
    for (char c : segment) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool plainName(std::string_view name) {
    while (true) {
        const std::size_t slash = name.find('/');
        if (!plainSegment(name.substr(0, slash))) {
            return false;
        }
        if (slash == std::string_view::npos) {
            return true;
        }
        name.remove_prefix(slash + 1);
    }
}

// A build's file whose name carries its content's hash ("velora.0123456789ab.wasm")
// never changes: browsers may keep it.
bool contentHashed(std::string_view name) {
    const std::size_t last = name.rfind('.');
    if (last == std::string_view::npos || last < 13 || name[last - 13] != '.') {
        return false;
    }
    for (std::size_t i = last - 12; i < last; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return true;
}

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return bytes;
}

void securityHeaders(HttpReply& res) {
    res.headers.emplace_back("Content-Security-Policy", kContentSecurityPolicy);
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
    res.headers.emplace_back("Referrer-Policy", "no-referrer");
}

}  // namespace

std::string_view contentTypeFor(std::string_view name) {
    constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json; charset=utf-8"},
        {".webmanifest", "application/manifest+json; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".scn", "text/plain; charset=utf-8"},
    };
    for (const auto& [extension, type] : kTypes) {
        if (name.ends_with(extension)) {
            return type;
        }
    }
    return "application/octet-stream";
}

bool acceptsGzip(std::string_view acceptEncoding) {
    while (!acceptEncoding.empty()) {
        const std::size_t comma = acceptEncoding.find(',');
        const std::string_view item = acceptEncoding.substr(0, comma);
        const std::size_t semicolon = item.find(';');
        if (text::equalsIgnoringAsciiCase(text::trimBlanks(item.substr(0, semicolon)), "gzip")) {
            if (semicolon == std::string_view::npos) {
                return true;
            }
            std::string_view quality = text::trimBlanks(item.substr(semicolon + 1));
            if (!quality.starts_with("q=")) {
                return true;
            }
            quality.remove_prefix(2);
            // q=0, q=0.0, q=0.000 refuse it; any other weight takes it.
            return quality.find_first_not_of("0.") != std::string_view::npos;
        }
        if (comma == std::string_view::npos) {
            break;
        }
        acceptEncoding.remove_prefix(comma + 1);
    }
    return false;
}

std::shared_ptr<StaticSite> StaticSite::load(const std::filesystem::path& folder) {
    auto site = std::make_shared<StaticSite>();
    std::size_t bytes = 0;
    std::error_code ec;
    std::filesystem::recursive_directory_iterator it(folder, ec);
    if (ec) {
        throw std::runtime_error("cannot read the web folder " + folder.string() + ": " +
                                 ec.message());
    }
    std::map<std::string, std::string> compressed;
    for (const auto& entry : it) {
        if (entry.is_symlink() || !entry.is_regular_file()) {
            continue;
        }
        const std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
        if (!plainName(name)) {
            continue;
        }
        if (site->files_.size() + compressed.size() >= kMaxFiles) {
            throw std::runtime_error("the web folder " + folder.string() + " holds over " +
                                     std::to_string(kMaxFiles) + " files");
        }
        std::string body = readWhole(entry.path());
        bytes += body.size();
        if (bytes > kMaxBytes) {
            throw std::runtime_error("the web folder " + folder.string() + " holds over " +
                                     std::to_string(kMaxBytes >> 20) + " MiB");
        }
        if (name.ends_with(".gz")) {
            compressed.emplace(name.substr(0, name.size() - 3), std::move(body));
        } else {
            site->add(name, std::string(contentTypeFor(name)), std::move(body));
        }
    }
    for (auto& [name, body] : compressed) {
        if (const auto found = site->files_.find(name);
            found != site->files_.end() && !body.empty()) {
            found->second.gzipBody = std::make_shared<const std::string>(std::move(body));
        }
    }
    if (site->find("index.html") == nullptr) {
        throw std::runtime_error("the web folder " + folder.string() + " has no index.html");
    }
    return site;
}

void StaticSite::add(std::string name, std::string contentType, std::string body) {
    StaticFile file;
    file.contentType = std::move(contentType);
    file.etag = etagOf(body);
    file.cacheControl = contentHashed(name) ? "public, max-age=31536000, immutable" : "no-cache";
    file.body = std::make_shared<const std::string>(std::move(body));
    files_[std::move(name)] = std::move(file);
}

const StaticFile* StaticSite::find(std::string_view name) const {
    const auto found = files_.find(name);
    return found == files_.end() ? nullptr : &found->second;
}

void serveStatic(const StaticSite& site, std::string_view webPath, const HttpRequest& req,
                 HttpReply& res) {
    securityHeaders(res);
    std::string_view path = req.path;
    if (path.size() + 1 == webPath.size() && webPath.starts_with(path)) {
        res.status = 301;
        res.contentType = "text/plain; charset=utf-8";
        res.body = "moved";
        res.headers.emplace_back("Location", std::string(webPath));
        return;
    }
    path.remove_prefix(webPath.size());
    // A folder's page is its index.html.
    std::string name(path);
    if (name.empty() || name.back() == '/') {
        name += "index.html";
    }
    const StaticFile* file = plainName(name) ? site.find(name) : nullptr;
    if (file == nullptr) {
        replyText(res, 404, shortBodyFor(404));
        return;
    }
    res.headers.emplace_back("Cache-Control", file->cacheControl);
    res.headers.emplace_back("ETag", file->etag);
    if (file->gzipBody) {
        res.headers.emplace_back("Vary", "Accept-Encoding");
    }
    res.contentType = file->contentType;
    if (namesTag(req.ifNoneMatch, file->etag)) {
        res.status = 304;
        return;
    }
    res.status = 200;
    if (file->gzipBody && acceptsGzip(req.acceptEncoding)) {
        res.headers.emplace_back("Content-Encoding", "gzip");
        res.sharedBody = file->gzipBody;
    } else {
        res.sharedBody = file->body;
    }
}

}  // namespace velora::quiz_server
