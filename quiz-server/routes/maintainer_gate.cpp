#include "quiz-server/routes/maintainer_gate.h"

#include <boost/asio/ip/address.hpp>

#include "quiz-server/http/basic_auth.h"
#include "quiz-server/routes/maintainer_password.h"
#include "quiz-server/site/web_pages.h"

namespace velora::quiz_server {
namespace {

bool isLoopback(const std::string& address) {
    boost::system::error_code ec;
    const auto parsed = boost::asio::ip::make_address(address, ec);
    return !ec && parsed.is_loopback();
}

void refuse(HttpReply& res, int status, std::string_view title, std::string_view message) {
    res.status = status;
    res.body = messagePage(title, message);
    addPageHeaders(res);
}

}  // namespace

MaintainerGate::MaintainerGate(std::optional<std::filesystem::path> passwordFile)
    : passwordFile_(std::move(passwordFile)) {}

bool MaintainerGate::admit(const HttpRequest& req, HttpReply& res) {
    if (!req.secure && !isLoopback(req.remoteAddress)) {
        refuse(res, 403, "HTTPS gerekli",
               "Yönetici sayfaları parolayı yalnızca HTTPS üzerinden alır.");
        return false;
    }
    const auto record = passwordFile_ ? readPasswordRecord(*passwordFile_) : std::nullopt;
    if (!record) {
        refuse(res, 403, "Yönetici parolası yok",
               "Yönetici parolası belirlenmemiş: sunucuda quiz-server set-password komutunu "
               "çalıştırın.");
        return false;
    }
    const auto password = basicAuthPassword(req.authorization);
    if (password) {
        if (!checks_.allow(req.clientKey)) {
            refuse(res, 429, "Çok fazla deneme", "Yeniden denemeden önce bir dakika bekleyin.");
            return false;
        }
        if (passwordMatches(*record, *password)) {
            return true;
        }
    }
    refuse(res, 401, "Parola gerekli", "Yönetici sayfaları yönetici parolasını ister.");
    res.headers.emplace_back("WWW-Authenticate",
                             "Basic realm=\"quiz-server maintainer\", charset=\"UTF-8\"");
    return false;
}

bool MaintainerGate::admitMachineOrPassword(const HttpRequest& req, HttpReply& res) {
    return isLoopback(req.remoteAddress) || admit(req, res);
}

}  // namespace velora::quiz_server
