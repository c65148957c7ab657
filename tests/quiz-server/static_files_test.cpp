#include "quiz-server/site/static_files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "quiz-server/site/web_site.h"
#include "tests/quiz-server/raw_connection.h"
#include "tests/quiz-server/test_server.h"

namespace velora::quiz_server::testing {
namespace {

// Creates missing parent folders, so callers can name nested files straight away. Binary mode and
// the string's own length keep zero bytes and newlines intact, and the temporary stream closes
// before the function returns, so the file is complete for whoever reads it next.
void write(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A site as the web build lays it out, served by the real server from a
// folder of its own.
class StaticSiteTest : public ::testing::Test {
  protected:
    StaticSiteTest() {
        const auto root = folder_.path();
        write(root / "index.html", "<!doctype html><title>Velora</title>");
        // The .gz files hold plain text, not real gzip data: nothing here unpacks them, and the
        // different text shows which copy was sent.
        write(root / "index.html.gz", "page, compressed");
        // The length is given because the literal starts with a zero byte; without it the string
        // would be empty.
        write(root / "velora.0123456789ab.wasm", std::string("\0asm\1\0\0\0", 8));
        write(root / "velora.0123456789ab.wasm.gz", "program, compressed");
        write(root / "sw.js", "self.addEventListener('fetch', () => {});");
        write(root / "manifest.webmanifest", "{}");
        write(root / "scenarios" / "a.scn", "load 0\n");
        // This file and the next two exist only to be refused: a dot file, a name with a space,
        // and a link leading out of the folder.
        write(root / ".hidden", "not served");
        write(root / "with space.js", "not served");
        std::filesystem::create_symlink("/etc/hostname", root / "link.txt");
        config_ = testConfig();
        config_.site =
            loadWebSite({.folder = root}, DataDir{folder_.path()}, kKey, "/dorvak/", note_);
        // Comes last because the configuration must already hold the loaded site when the server
        // is built from it.
        server_ = std::make_unique<TestServer>(config_);
    }

    // One request with the given extra header lines; the whole raw reply.
    std::string request(const std::string& method, const std::string& target,
                        const std::string& headers = "") {
        // Each entry in headers must bring its own line ending. "Connection: close" makes the
        // server hang up after one reply; without it HTTP/1.1 keeps the connection open and
        // readUntilClosed would go on waiting.
        RawConnection connection(server_->port());
        connection.send(method + " " + target + " HTTP/1.1\r\nHost: x\r\n" + headers +
                        "Connection: close\r\n\r\n");
        return connection.readUntilClosed();
    }

    // Declared first so that it is destroyed last: members go in reverse order, so the server is
    // gone before its folder is removed.
    TempDir folder_;
    ServerConfig config_;
    std::string note_;
    std::unique_ptr<TestServer> server_;
};

// Matches one whole header line, case included. The head is cut two characters past the start of
// the blank line, so the last header keeps its line ending and can match too. The line ends on
// both sides stop "Content-Length: 3" from matching "Content-Length: 36". With no blank line, npos
// + 2 wraps round to 1 and the answer is false.
bool hasHeader(const std::string& reply, const std::string& line) {
    const std::string head = reply.substr(0, reply.find("\r\n\r\n") + 2);
    return head.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST_F(StaticSiteTest, FilesGoWithTheirTypesAndCaching) {
    struct Case {
        std::string target;
        std::string type;
        std::string cache;
        std::string body;
    };
    const std::vector<Case> cases = {
        {"/play/", "text/html; charset=utf-8", "no-cache", "<!doctype html><title>Velora</title>"},
        {"/play/index.html", "text/html; charset=utf-8", "no-cache",
         "<!doctype html><title>Velora</title>"},
        // A name that carries its content's hash may be kept for ever.
        {"/play/velora.0123456789ab.wasm", "application/wasm",
         "public, max-age=31536000, immutable", std::string("\0asm\1\0\0\0", 8)},
        {"/play/sw.js", "text/javascript; charset=utf-8", "no-cache",
         "self.addEventListener('fetch', () => {});"},
        {"/play/manifest.webmanifest", "application/manifest+json; charset=utf-8", "no-cache",
         "{}"},
        {"/play/scenarios/a.scn", "text/plain; charset=utf-8", "no-cache", "load 0\n"},
    };
    for (const Case& c : cases) {
        const std::string reply = request("GET", c.target);
        EXPECT_EQ(statusOf(reply), 200) << c.target;
        EXPECT_TRUE(hasHeader(reply, "Content-Type: " + c.type)) << c.target << "\n" << reply;
        EXPECT_TRUE(hasHeader(reply, "Cache-Control: " + c.cache)) << c.target;
        EXPECT_TRUE(hasHeader(reply, "X-Content-Type-Options: nosniff")) << c.target;
        // Looks for the start of the policy only, so directives after connect-src may change
        // without failing this; hasHeader would need the full line.
        EXPECT_NE(reply.find("Content-Security-Policy: default-src 'none'; script-src 'self' "
                             "'wasm-unsafe-eval'; connect-src 'self';"),
                  std::string::npos)
            << c.target;
        EXPECT_EQ(bodyOf(reply), c.body) << c.target;
    }
}

// Files go out from the one copy the site holds, one reply after another on
// a kept-alive connection and to HTTP/1.0 alike, each whole and alone.
TEST_F(StaticSiteTest, SharedFilesGoOutWholeOneAfterAnother) {
    RawConnection kept(server_->port());
    const std::string page = "<!doctype html><title>Velora</title>";
    for (const auto& [target, body] : std::vector<std::pair<std::string, std::string>>{
             {"/play/index.html", page},
             {"/play/velora.0123456789ab.wasm", std::string("\0asm\1\0\0\0", 8)},
             {"/dorvak/display.php?app=velora", ""},
             {"/play/index.html", page}}) {
        ASSERT_TRUE(kept.send("GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n"));
        const std::string reply = kept.readReply();
        EXPECT_EQ(statusOf(reply), 200) << target;
        EXPECT_EQ(bodyOf(reply), body) << target;
    }
    RawConnection old(server_->port());
    old.send("GET /play/index.html HTTP/1.0\r\n\r\n");
    const std::string reply = old.readUntilClosed();
    EXPECT_TRUE(reply.starts_with("HTTP/1.0 200")) << reply;
    EXPECT_TRUE(hasHeader(reply, "Content-Length: 36"));
    EXPECT_EQ(bodyOf(reply), page);
}

TEST_F(StaticSiteTest, TheCompressedCopyGoesToClientsThatTakeIt) {
    struct Case {
        std::string acceptEncoding;
        bool compressed;
    };
    // The coding name is matched without regard to case and as a whole word, so xgzip does not
    // count. A weight of zero, however it is written, means the client refuses gzip.
    const std::vector<Case> cases = {
        {"", false},
        {"Accept-Encoding: gzip\r\n", true},
        {"Accept-Encoding: br, gzip, deflate\r\n", true},
        {"Accept-Encoding: GZIP;q=0.5\r\n", true},
        {"Accept-Encoding: gzip;q=0\r\n", false},
        {"Accept-Encoding: gzip;q=0.000\r\n", false},
        {"Accept-Encoding: br\r\n", false},
        {"Accept-Encoding: xgzip\r\n", false},
    };
    for (const Case& c : cases) {
        const std::string reply =
            request("GET", "/play/velora.0123456789ab.wasm", c.acceptEncoding);
        EXPECT_EQ(statusOf(reply), 200);
        // Expected on the uncompressed reply as well: a shared cache that missed it could hand one
        // client's form to another that cannot read it.
        EXPECT_TRUE(hasHeader(reply, "Vary: Accept-Encoding"));
        EXPECT_EQ(hasHeader(reply, "Content-Encoding: gzip"), c.compressed) << c.acceptEncoding;
        EXPECT_EQ(bodyOf(reply),
                  c.compressed ? "program, compressed" : std::string("\0asm\1\0\0\0", 8))
            << c.acceptEncoding;
    }
    // Files without a compressed copy never vary.
    EXPECT_FALSE(hasHeader(request("GET", "/play/sw.js", "Accept-Encoding: gzip\r\n"),
                           "Vary: Accept-Encoding"));
}

TEST_F(StaticSiteTest, AKnownTagIsAnsweredNotModified) {
    const std::string first = request("GET", "/play/sw.js");
    const std::size_t at = first.find("ETag: ");
    ASSERT_NE(at, std::string::npos);
    // Skips the six characters of "ETag: " and stops at the line end: with the header at 100 and
    // its end at 120, that is 14 characters from 106. The quotes stay part of the tag.
    const std::string tag = first.substr(at + 6, first.find("\r\n", at) - at - 6);
    // The tag alone, in its weak form, second in a list, and the star that matches whatever is
    // there.
    for (const std::string& ifNoneMatch :
         {tag, "W/" + tag, "\"other\", " + tag, std::string("*")}) {
        const std::string reply =
            request("GET", "/play/sw.js", "If-None-Match: " + ifNoneMatch + "\r\n");
        EXPECT_EQ(statusOf(reply), 304) << ifNoneMatch;
        EXPECT_EQ(bodyOf(reply), "") << ifNoneMatch;
    }
    EXPECT_EQ(statusOf(request("GET", "/play/sw.js", "If-None-Match: \"other\"\r\n")), 200);
}

TEST_F(StaticSiteTest, OnlyTheFolderItsPlainNamesAndTheSettingsAreServed) {
    // The first three exist on disk and are still refused. The rest climb out of the folder,
    // plainly or percent-encoded, name a directory or a missing file, or reach index.html by a
    // path with ".." or an empty segment, which is not tidied up into a working one.
    const std::vector<std::string> missing = {
        "/play/.hidden",
        "/play/with%20space.js",
        "/play/link.txt",
        "/play/../signing-key",
        "/play/%2e%2e/quiz.db",
        "/play/scenarios/",
        "/play/scenarios/../index.html",
        "/play/nothing.js",
        "/play//index.html",
    };
    for (const std::string& target : missing) {
        EXPECT_EQ(statusOf(request("GET", target)), 404) << target;
    }
    // The redirect adds the closing slash, without which a browser would resolve the page's
    // relative links against the root.
    const std::string moved = request("GET", "/play");
    EXPECT_EQ(statusOf(moved), 301);
    EXPECT_TRUE(hasHeader(moved, "Location: /play/"));
    // HEAD tells the length without the body.
    const std::string head = request("HEAD", "/play/index.html");
    EXPECT_EQ(statusOf(head), 200);
    // 36 is the size of the index.html written by the constructor, so the length is that of the
    // uncompressed page.
    EXPECT_TRUE(hasHeader(head, "Content-Length: 36"));
    EXPECT_EQ(bodyOf(head), "");
    // The quiz routes are where they were.
    EXPECT_EQ(statusOf(request("GET", "/dorvak/display.php?app=velora")), 200);
}

TEST_F(StaticSiteTest, ThePageSettingsComeFromTheServer) {
    // The constructor writes no such file: loadWebSite makes it from the key and API path it was
    // given. There is no adAppKey because the folder holds no ad-app-key file.
    const std::string reply = request("GET", "/play/page-settings.json");
    EXPECT_EQ(statusOf(reply), 200);
    EXPECT_TRUE(hasHeader(reply, "Content-Type: application/json; charset=utf-8"));
    EXPECT_TRUE(hasHeader(reply, "Cache-Control: no-cache"));
    EXPECT_EQ(bodyOf(reply),
              std::string("{\"apiPath\":\"/dorvak/\",\"secretKey\":\"") + kKey + "\"}\n");
}

TEST(PageSettings, CarryTheAdKeyAndEscapeThePath) {
    EXPECT_EQ(pageSettingsJson("/a\"b\\c/", "abcdefghijklmn", std::string(48, 'f')),
              "{\"apiPath\":\"/a\\\"b\\\\c/\",\"secretKey\":\"abcdefghijklmn\",\"adAppKey\":\"" +
                  std::string(48, 'f') + "\"}\n");
    EXPECT_EQ(pageSettingsJson("/\x01\xC3\xA7/", "k", ""),
              "{\"apiPath\":\"/\\u0001\\u00c3\\u00a7/\",\"secretKey\":\"k\"}\n");
}

TEST(PageSettings, TheDataDirectorysAdKeyIsTakenWhenWellFormed) {
    struct Case {
        std::string file;
        bool taken;
    };
    const std::vector<Case> cases = {
        {std::string(48, 'a') + "\n", true},     {std::string(48, 'a'), true},
        {std::string(47, 'a') + "\n", false},    {std::string(48, 'A') + "\n", false},
        {std::string(48, 'a') + "\n\"}", false},
    };
    for (const Case& c : cases) {
        TempDir dir;
        write(dir.path() / "web" / "index.html", "page");
        write(dir.path() / "ad-app-key", c.file);
        std::string note;
        const auto site = loadWebSite({.folder = dir.path() / "web"}, DataDir{dir.path()}, kKey,
                                      "/dorvak/", note);
        const StaticFile* settings = site->find("page-settings.json");
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->body->find("adAppKey") != std::string::npos, c.taken) << c.file;
        EXPECT_EQ(note.empty(), c.taken) << c.file;
    }
}

TEST(WebFolder, AFolderThatCannotBeServedIsRefusedAtStart) {
    TempDir dir;
    std::string note;
    // No index.html.
    write(dir.path() / "web" / "app.js", "x");
    // The folder exists here but lacks its index page, while the next call names a folder that
    // does not exist; both throw while loading, before a request could meet the problem.
    EXPECT_THROW(
        loadWebSite({.folder = dir.path() / "web"}, DataDir{dir.path()}, kKey, "/d/", note),
        std::runtime_error);
    EXPECT_THROW(
        loadWebSite({.folder = dir.path() / "none"}, DataDir{dir.path()}, kKey, "/d/", note),
        std::runtime_error);
    // --web off serves nothing, whatever is installed.
    WebOptions off;
    off.off = true;
    // Switched off, the result is a null pointer and not an empty site, and nothing is thrown.
    EXPECT_EQ(loadWebSite(off, DataDir{dir.path()}, kKey, "/d/", note), nullptr);
}

}  // namespace
}  // namespace velora::quiz_server::testing
