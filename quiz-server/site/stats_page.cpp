#include "quiz-server/site/stats_page.h"

#include <algorithm>
#include <cstdio>

#include "quiz-server/site/html_text.h"
#include "quiz-server/site/web_pages.h"

namespace velora::quiz_server {
namespace {

long long answers(const QuestionStats& s) {
    return s.right + s.wrong + s.timedOut;
}

double rightRate(const QuestionStats& s) {
    return answers(s) == 0 ? 0 : static_cast<double>(s.right) / static_cast<double>(answers(s));
}

double meanSeconds(const QuestionStats& s) {
    return answers(s) == 0 ? 0
                           : static_cast<double>(s.secondsTotal) / static_cast<double>(answers(s));
}

std::string oneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

struct Column {
    StatsOrder order;
    const char* name;
    const char* label;
};

constexpr Column kColumns[] = {
    {StatsOrder::Answers, "answers", "Cevap"},
    {StatsOrder::RightRate, "rate", "Doğru oranı"},
    {StatsOrder::MeanTime, "time", "Ortalama süre"},
};

}  // namespace

StatsOrder statsOrderNamed(std::string_view name) {
    for (const Column& column : kColumns) {
        if (name == column.name) {
            return column.order;
        }
    }
    return StatsOrder::Answers;
}

std::string statsPage(std::string_view app, std::vector<AnsweredQuestion> questions,
                      StatsOrder order) {
    // The hardest and the slowest first, as those are what a maintainer looks for.
    std::stable_sort(questions.begin(), questions.end(),
                     [order](const AnsweredQuestion& a, const AnsweredQuestion& b) {
                         switch (order) {
                             case StatsOrder::RightRate:
                                 return rightRate(a.stats) < rightRate(b.stats);
                             case StatsOrder::MeanTime:
                                 return meanSeconds(a.stats) > meanSeconds(b.stats);
                             case StatsOrder::Answers:
                                 break;
                         }
                         return answers(a.stats) > answers(b.stats);
                     });
    const std::string name = htmlEscape(app);
    std::string body = "<h1>Cevap istatistikleri: " + name + "</h1>\n";
    if (questions.empty()) {
        return pageDocument("Cevap istatistikleri - " + std::string(app),
                            body + "<p id=\"empty\">Henüz cevap yok.</p>\n");
    }
    body += "<table id=\"stats\">\n<thead><tr><th>Soru</th>";
    for (const Column& column : kColumns) {
        body += "<th class=\"n\"><a href=\"" + std::string(kStatsPath) + "?app=" + name +
                "&amp;sort=" + column.name + "\"" +
                (column.order == order ? " aria-current=\"true\"" : "") + ">" + column.label +
                "</a></th>";
    }
    body += "</tr></thead>\n<tbody>\n";
    for (const AnsweredQuestion& question : questions) {
        const QuestionStats& s = question.stats;
        body += "<tr data-key=\"" + htmlEscape(s.questionKey) + "\"><td>" +
                htmlEscape(question.soru.empty() ? s.questionKey : question.soru) +
                "</td><td class=\"n\">" + std::to_string(answers(s)) + "</td><td class=\"n\">%" +
                std::to_string(static_cast<int>(rightRate(s) * 100 + 0.5)) +
                "</td><td class=\"n\">" + oneDecimal(meanSeconds(s)) + " sn</td></tr>\n";
    }
    body += "</tbody>\n</table>\n";
    return pageDocument("Cevap istatistikleri - " + std::string(app), body);
}

}  // namespace velora::quiz_server
