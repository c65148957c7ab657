#include "quiz-server/routes/site_routes.h"

#include <string>

#include "protocol/endpoints.h"
#include "quiz-server/http/query_text.h"
#include "quiz-server/http/reply.h"
#include "quiz-server/routes/review_routes.h"
#include "quiz-server/routes/text_checks.h"
#include "quiz-server/site/review_page.h"
#include "quiz-server/site/stats_page.h"
#include "quiz-server/site/web_pages.h"
#include "quiz-server/storage/maintainer_reports.h"

namespace velora::quiz_server {
namespace {

void page(HttpReply& res, int status, std::string body) {
    res.status = status;
    res.body = std::move(body);
    addPageHeaders(res);
}

// The app a page is about: the game's unless the query names another.
std::optional<std::string> appOf(const HttpRequest& req) {
    const auto parsed = Query::fromTarget(req.target);
    const Query* query = std::get_if<Query>(&parsed);
    if (!query) {
        return std::nullopt;
    }
    const auto app = query->get(protocol::kAppKey);
    if (!app) {
        return std::string(protocol::kApp);
    }
    if (!isValidAppName(*app)) {
        return std::nullopt;
    }
    return std::string(*app);
}

}  // namespace

SiteRoutes::SiteRoutes(Storage& storage, int boardLength,
                       std::optional<std::filesystem::path> maintainerPasswordFile,
                       MetricsPage metrics)
    : storage_(storage),
      boardLength_(boardLength),
      gate_(std::move(maintainerPasswordFile)),
      metrics_(std::move(metrics)),
      health_(storage) {}

bool SiteRoutes::takesPost(std::string_view path) {
    return path == kReviewPath;
}

bool SiteRoutes::handle(const HttpRequest& req, HttpReply& res) {
    const std::string& path = req.path;
    if (path == "/healthz") {
        health_.handle(res);
        return true;
    }
    if (path == "/metrics" && metrics_) {
        res.headers.emplace_back("Cache-Control", "no-store");
        if (gate_.admitMachineOrPassword(req, res)) {
            metrics_(res);
        }
        return true;
    }
    if (path != "/" && path != "/maintainer" && path != "/maintainer/approved.json" &&
        path != kReviewPath && path != kStatsPath) {
        return false;
    }
    const auto app = appOf(req);
    if (!app) {
        page(
            res, 400,
            messagePage("Hatalı istek", "Sorgu, izin verilen biçimde bir uygulama adı taşımıyor."));
        return true;
    }
    if (path == "/") {
        page(res, 200, leaderboardPage(*app, storage_.board(*app, boardLength_)));
        return true;
    }
    // What a maintainer sees stays out of the browser's cache.
    res.headers.emplace_back("Cache-Control", "no-store");
    const bool decision = req.method == "POST";
    // Before the password is looked at, so another site's page spends no
    // check of it either.
    if (decision && !fromOwnOrigin(req)) {
        page(res, 403,
             messagePage("Başka bir kaynaktan gelen istek",
                         "Kararlar yalnızca bu sunucunun inceleme sayfasından gönderilebilir."));
        return true;
    }
    if (!gate_.admit(req, res)) {
        return true;
    }
    if (path == kStatsPath) {
        const auto parsed = Query::fromTarget(req.target);
        const auto sort = std::get<Query>(parsed).get("sort");
        showStats(storage_, *app, sort.value_or(""), res);
        return true;
    }
    if (path == kReviewPath) {
        if (decision) {
            takeReviewDecision(storage_, *app, req, res);
        } else {
            showReview(storage_, *app, res);
        }
        return true;
    }
    if (path == "/maintainer") {
        page(res, 200, maintainerPage(storage_.counts()));
        return true;
    }
    replyJson(res, exportApproved(storage_, *app));
    res.headers.emplace_back("Content-Disposition",
                             "attachment; filename=\"approved-" + *app + ".json\"");
    return true;
}

}  // namespace velora::quiz_server
