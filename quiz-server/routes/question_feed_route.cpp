#include "quiz-server/routes/question_feed_route.h"

#include <nlohmann/json.hpp>

#include "protocol/endpoints.h"
#include "protocol/question_feed.h"
#include "quiz-server/http/entity_tag.h"
#include "quiz-server/http/reply.h"

namespace velora::quiz_server {

std::string formatQuestionFeed(const QuestionFeed& feed) {
    auto questions = nlohmann::json::array();
    for (const PublishedQuestion& question : feed.questions) {
        questions.push_back({
            {protocol::kIdKey, question.id},
            {protocol::kSoruKey, question.text.soru},
            {protocol::kDogruKey, question.text.dogru},
            {protocol::kY1Key, question.text.y1},
            {protocol::kY2Key, question.text.y2},
            {protocol::kY3Key, question.text.y3},
            {protocol::kPublishedAtKey, question.publishedAt},
        });
    }
    const nlohmann::json reply = {
        {protocol::kFeedVersionKey, feed.version},
        {protocol::kFeedQuestionsKey, std::move(questions)},
    };
    // Stored texts passed the UTF-8 check on their way in; a row put in by
    // other means still makes a reply, with U+FFFD for what is not UTF-8.
    return reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void handleQuestions(RouteContext& ctx, const RouteRequest& req, HttpReply& res) {
    const std::uint64_t generation = ctx.storage.boardsGeneration();
    const auto kept = ctx.feeds.getReply(req.app, generation, [&] {
        HttpReply made;
        replyJson(made, formatQuestionFeed(ctx.storage.questionFeed(req.app)));
        made.headers.emplace_back("ETag", etagOf(made.body));
        // Kept by a client or a proxy only to be asked about again, since a
        // decision may change it at any moment.
        made.headers.emplace_back("Cache-Control", "no-cache");
        return made;
    });
    for (const auto& [name, value] : kept->reply.headers) {
        if (name == "ETag" && namesTag(req.http.ifNoneMatch, value)) {
            res.status = 304;
            res.contentType = kept->reply.contentType;
            res.headers = kept->reply.headers;
            return;
        }
    }
    res = kept->reply;
}

}  // namespace velora::quiz_server
