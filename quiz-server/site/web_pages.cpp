#include "quiz-server/site/web_pages.h"

#include "quiz-server/site/html_text.h"

namespace velora::quiz_server {
namespace {

constexpr std::string_view kStyle =
    "body{font-family:'DejaVu Sans',sans-serif;margin:0;background:#14213d;color:#f5f5f5}"
    "main{max-width:40rem;margin:0 auto;padding:1.5rem}"
    "h1{color:#fca311;font-size:1.6rem}"
    "h2{font-size:1.2rem;margin:1.5rem 0 .5rem}"
    "table{border-collapse:collapse;width:100%}"
    "th,td{padding:.4rem .6rem;text-align:left;border-bottom:1px solid #2b3a5c}"
    "th{color:#a9b4c8;font-weight:normal}"
    ".n{text-align:right;font-variant-numeric:tabular-nums}"
    "tr>.n:first-child{width:2.5rem}"
    "a{color:#fca311}";

std::string document(std::string_view lang, std::string_view title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"" + std::string(lang) +
           "\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           htmlEscape(title) + "</title>\n<style>" + std::string(kStyle) +
           "</style>\n</head>\n<body>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

std::string cell(const std::string& text, bool number = false) {
    return std::string(number ? "<td class=\"n\">" : "<td>") + text + "</td>";
}

}  // namespace

std::string leaderboardPage(std::string_view app, const std::vector<BoardEntry>& entries) {
    std::string body = "<h1>Yüksek Skorlar</h1>\n";
    if (entries.empty()) {
        body += "<p id=\"empty\">Henüz skor yok.</p>\n";
    } else {
        body +=
            "<table id=\"board\">\n<thead><tr><th class=\"n\">#</th><th>İsim</th><th "
            "class=\"n\">Puan</th></tr></thead>\n"
            "<tbody>\n";
        int place = 0;
        for (const BoardEntry& entry : entries) {
            // Isolated, so a right-to-left mark in one name cannot reorder the
            // row's place and score around it.
            body += "<tr>" + cell(std::to_string(++place), true) +
                    cell("<bdi>" + htmlEscape(entry.name) + "</bdi>") +
                    cell(std::to_string(entry.score), true) + "</tr>\n";
        }
        body += "</tbody>\n</table>\n";
    }
    return document("tr", "Yüksek Skorlar - " + std::string(app), body);
}

// One short table per app, a count a row: nine columns side by side would
// run past a phone's width.
std::string maintainerPage(const std::map<std::string, AppCounts>& counts) {
    std::string body = "<h1>Yönetici</h1>\n";
    if (counts.empty()) {
        body += "<p id=\"empty\">Henüz kayıt yok.</p>\n";
        return document("tr", "Yönetici", body);
    }
    for (const auto& [app, c] : counts) {
        const std::string name = htmlEscape(app);
        const std::pair<std::string_view, long long> rows[] = {
            {"Gönderilen skor", c.submissions},
            {"İsim", c.names},
            {"Gizlenen isim", c.hiddenNames},
            {"Bekleyen öneri", c.pending},
            {"Onaylanan öneri", c.approved},
            {"Reddedilen öneri", c.rejected},
            {"Oy", c.votes},
        };
        body += "<h2>" + name + "</h2>\n<table class=\"counts\">\n<tbody>\n";
        for (const auto& [label, value] : rows) {
            body += "<tr><th>" + std::string(label) + "</th>" + cell(std::to_string(value), true) +
                    "</tr>\n";
        }
        body += "</tbody>\n</table>\n<p><a href=\"/maintainer/approved.json?app=" + name +
                "\">Onaylanan öneriler (JSON)</a></p>\n";
    }
    return document("tr", "Yönetici", body);
}

std::string pageDocument(std::string_view title, const std::string& body) {
    return document("tr", title, body);
}

std::string messagePage(std::string_view title, std::string_view message) {
    return document("tr", title,
                    "<h1>" + htmlEscape(title) + "</h1>\n<p>" + htmlEscape(message) + "</p>\n");
}

void addPageHeaders(HttpReply& res) {
    res.contentType = "text/html; charset=utf-8";
    // No script, no frame, nothing fetched: escaping is the defence, this the
    // second one.
    res.headers.emplace_back("Content-Security-Policy",
                             "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors "
                             "'none'");
    res.headers.emplace_back("X-Content-Type-Options", "nosniff");
}

}  // namespace velora::quiz_server
