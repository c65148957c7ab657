#include "quiz-server/site/review_page.h"

#include <ctime>

#include "protocol/limits.h"
#include "quiz-server/site/html_text.h"
#include "quiz-server/site/web_pages.h"

namespace velora::quiz_server {
namespace {

const char* stateLabel(ReviewState state) {
    switch (state) {
        case ReviewState::Waiting:
            return "Bekliyor";
        case ReviewState::Published:
            return "Yayında";
        case ReviewState::Rejected:
            return "Reddedildi";
        case ReviewState::Withdrawn:
            return "Yayından kaldırıldı";
    }
    return "Bekliyor";
}

const char* actionLabel(ReviewAction action) {
    switch (action) {
        case ReviewAction::Publish:
            return "Yayımlandı";
        case ReviewAction::Edit:
            return "Düzenlenip yayımlandı";
        case ReviewAction::Reject:
            return "Reddedildi";
        case ReviewAction::Withdraw:
            return "Yayından kaldırıldı";
        case ReviewAction::Report:
            return "Bildirimlerle incelemeye döndü";
    }
    return "Yayımlandı";
}

std::string formStart(const std::string& app, int id) {
    return "<form method=\"post\" action=\"" + std::string(kReviewPath) + "?app=" + app +
           "\">\n<input type=\"hidden\" name=\"id\" value=\"" + std::to_string(id) + "\">\n";
}

std::string button(std::string_view action, std::string_view label) {
    return "<button type=\"submit\" name=\"action\" value=\"" + std::string(action) + "\">" +
           std::string(label) + "</button>\n";
}

std::string field(std::string_view name, std::string_view label, const std::string& value,
                  std::size_t maxLength) {
    return "<p><label>" + std::string(label) + " <input name=\"" + std::string(name) +
           "\" value=\"" + htmlEscape(value) + "\" maxlength=\"" + std::to_string(maxLength) +
           "\" required></label></p>\n";
}

std::string textList(const SuggestionText& text) {
    return "<p class=\"soru\">" + htmlEscape(text.soru) + "</p>\n<ul>\n<li class=\"dogru\">" +
           htmlEscape(text.dogru) + " (doğru)</li>\n<li>" + htmlEscape(text.y1) + "</li>\n<li>" +
           htmlEscape(text.y2) + "</li>\n<li>" + htmlEscape(text.y3) + "</li>\n</ul>\n";
}

const char* sourceLabel(ResemblanceSource source) {
    switch (source) {
        case ResemblanceSource::Bank:
            return "oyunun kendi sorusu";
        case ResemblanceSource::Published:
            return "yayındaki soru";
        case ResemblanceSource::Pending:
            return "oylanan öneri";
    }
    return "oyunun kendi sorusu";
}

std::string resemblanceNote(const ReviewedQuestion& q) {
    if (!q.resembles) {
        return "";
    }
    const Resemblance& r = *q.resembles;
    return std::string("<p class=\"resembles\" data-source=\"") + resemblanceSourceName(r.source) +
           "\">" + (r.exact ? "Aynısı: " : "Benziyor: ") + sourceLabel(r.source) + " #" +
           std::to_string(r.id) + " «" + htmlEscape(r.soru) + "»</p>\n";
}

std::string questionSection(const std::string& app, const ReviewedQuestion& q) {
    std::string out = "<section id=\"q" + std::to_string(q.id) + "\" data-state=\"" +
                      reviewStateName(q.state) + "\">\n<h3>#" + std::to_string(q.id) + " · " +
                      stateLabel(q.state) + "</h3>\n" + textList(q.text) + resemblanceNote(q);
    if (q.state == ReviewState::Waiting) {
        out += formStart(app, q.id) + button("publish", "Olduğu gibi yayımla") +
               button("reject", "Reddet") + "</form>\n";
        out += "<details>\n<summary>Düzenle</summary>\n" + formStart(app, q.id) +
               "<input type=\"hidden\" name=\"action\" value=\"edit\">\n" +
               field("soru", "Soru", q.text.soru, protocol::kMaxQuestionLength) +
               field("dogru", "Doğru cevap", q.text.dogru, protocol::kMaxAnswerLength) +
               field("y1", "Yanlış 1", q.text.y1, protocol::kMaxAnswerLength) +
               field("y2", "Yanlış 2", q.text.y2, protocol::kMaxAnswerLength) +
               field("y3", "Yanlış 3", q.text.y3, protocol::kMaxAnswerLength) +
               "<button type=\"submit\">Düzenleyip yayımla</button>\n</form>\n</details>\n";
    } else if (q.state == ReviewState::Published) {
        out += "<p>Yayımlanma: " + utcTime(q.publishedAt) + "</p>\n" + formStart(app, q.id) +
               button("withdraw", "Yayından kaldır") + "</form>\n";
    }
    return out + "</section>\n";
}

}  // namespace

std::string utcTime(std::int64_t unixSeconds) {
    const std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    char text[32] = "";
    if (gmtime_r(&time, &parts) == nullptr ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts) == 0) {
        return std::to_string(unixSeconds);
    }
    return text;
}

std::string reviewPage(std::string_view app, const std::vector<ReviewedQuestion>& queue,
                       const std::vector<ReviewedQuestion>& repeats,
                       const std::vector<ReportedQuestion>& reported,
                       const std::vector<ReviewDecision>& decisions) {
    const std::string name = htmlEscape(app);
    std::string body = "<h1>Soru incelemesi: " + name + "</h1>\n";
    const auto section = [&](std::string_view title, std::string_view id, auto&& wanted) {
        std::string out =
            "<h2>" + std::string(title) + "</h2>\n<div id=\"" + std::string(id) + "\">\n";
        bool any = false;
        for (const ReviewedQuestion& question : queue) {
            if (wanted(question.state)) {
                out += questionSection(name, question);
                any = true;
            }
        }
        return out + (any ? "" : "<p>Yok.</p>\n") + "</div>\n";
    };
    body += section("İnceleme bekleyenler", "waiting",
                    [](ReviewState s) { return s == ReviewState::Waiting; });
    body += section("Yayındakiler", "published",
                    [](ReviewState s) { return s == ReviewState::Published; });
    body += section("Kararı verilmiş diğerleri", "decided", [](ReviewState s) {
        return s == ReviewState::Rejected || s == ReviewState::Withdrawn;
    });
    // Shown so that holding them back hides nothing from the maintainer;
    // nothing is left to decide on them.
    body += "<h2>Oyunculara sorulmayan tekrarlar</h2>\n<div id=\"repeats\">\n";
    for (const ReviewedQuestion& repeat : repeats) {
        body += "<section id=\"r" + std::to_string(repeat.id) + "\">\n<h3>#" +
                std::to_string(repeat.id) + "</h3>\n" + textList(repeat.text) +
                resemblanceNote(repeat) + "</section>\n";
    }
    body += std::string(repeats.empty() ? "<p>Yok.</p>\n" : "") + "</div>\n";
    body += "<h2>Oyuncuların bildirimleri</h2>\n";
    if (reported.empty()) {
        body += "<p id=\"reports-empty\">Henüz bildirim yok.</p>\n";
    } else {
        body +=
            "<table id=\"reports\">\n<thead><tr><th>Soru</th><th class=\"n\">Yanlış cevap</th>"
            "<th class=\"n\">Yazım</th><th class=\"n\">Uygunsuz</th><th class=\"n\">Diğer</th>"
            "<th>Son bildirim</th></tr></thead>\n<tbody>\n";
        for (const ReportedQuestion& question : reported) {
            body +=
                "<tr data-key=\"" + htmlEscape(question.reports.questionKey) + "\"><td>" +
                htmlEscape(question.soru.empty() ? question.reports.questionKey : question.soru) +
                "</td>";
            for (const long long count : question.reports.byReason) {
                body += "<td class=\"n\">" + std::to_string(count) + "</td>";
            }
            body += "<td>" + utcTime(question.reports.latestAt) + "</td></tr>\n";
        }
        body += "</tbody>\n</table>\n";
    }
    body += "<h2>Karar geçmişi</h2>\n";
    if (decisions.empty()) {
        body += "<p id=\"trail-empty\">Henüz karar yok.</p>\n";
    } else {
        body +=
            "<table id=\"trail\">\n<thead><tr><th>Zaman</th><th>Soru</th><th>Karar</th>"
            "<th>Metin</th></tr></thead>\n<tbody>\n";
        for (const ReviewDecision& decision : decisions) {
            body += "<tr><td>" + utcTime(decision.decidedAt) + "</td><td>#" +
                    std::to_string(decision.questionId) + "</td><td>" +
                    actionLabel(decision.action) + "</td><td>" + htmlEscape(decision.text.soru) +
                    "</td></tr>\n";
        }
        body += "</tbody>\n</table>\n";
    }
    return pageDocument("Soru incelemesi - " + std::string(app), body);
}

}  // namespace velora::quiz_server
