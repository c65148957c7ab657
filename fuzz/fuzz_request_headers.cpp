// The request headers the quiz server reads: the Authorization header's
// password (basic authentication) and the user agent and referer the access
// log writes. Any bytes are read or refused without harm; a well-formed
// header gives back the password it carries; a log line, whatever the
// client sent, is one line of printable bytes.
#include <fuzzer/FuzzedDataProvider.h>
#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "quiz-server/http/basic_auth.h"
#include "quiz-server/log/access_log_line.h"

namespace {

using velora::fuzz::check;
namespace qs = velora::quiz_server;

std::string base64(const std::string& bytes) {
    std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
    const int written =
        EVP_EncodeBlock(out.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                        static_cast<int>(bytes.size()));
    return std::string(out.begin(), out.begin() + written);
}

void checkLogLine(const std::string& line) {
    check(!line.empty() && line.back() == '\n', "a log line ends its line");
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        check(byte >= 0x20 && byte != 0x7F, "a log line holds no control byte");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string user = input.ConsumeRandomLengthString(64);
    const std::string password = input.ConsumeRandomLengthString(128);
    const std::string raw = input.ConsumeRemainingBytesAsString();

    qs::basicAuthPassword(raw);
    if (user.find(':') == std::string::npos) {
        const auto got = qs::basicAuthPassword("Basic " + base64(user + ":" + password));
        check(got.has_value() && *got == password, "a basic header gives back its password");
    }

    qs::HttpRequest req;
    req.method = "GET";
    req.path = password;
    req.remoteAddress = "192.0.2.1";
    req.userAgent = raw;
    req.referer = user;
    qs::HttpReply res;
    for (const auto format : {qs::AccessLogFormat::Simple, qs::AccessLogFormat::Combined}) {
        checkLogLine(qs::accessLogLine(format, req, res, {}, {}));
    }
    return 0;
}
