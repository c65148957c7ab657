#include <benchmark/benchmark.h>

#include <string>

#include "leaderboard/board_columns.h"
#include "protocol/board_reply.h"
#include "protocol/endpoints.h"
#include "protocol/query_escape.h"
#include "protocol/signature.h"
#include "protocol/url_builder.h"
#include "suggest/soru_class.h"

namespace {

using namespace velora;

// About a kilobyte of Turkish prose, most of it letters outside ASCII or
// blanks, so nearly every byte is escaped.
const std::string kLongTurkishText = [] {
    std::string text;
    while (text.size() < 1000) {
        text +=
            "Çamtepe'nin üstündeki Velora Oteli'nin kurucusu Halit Sarıçam, "
            "ölüm gecesi Akmercan Feneri'nin dibinde bulunur; torunu Ada ığdır "
            "İzmir Şişli Güzelyalı öğüt çiğ şeker. ";
    }
    return text;
}();

void BM_QueryEscapeLongTurkishText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::queryEscape(kLongTurkishText));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kLongTurkishText.size()));
}
BENCHMARK(BM_QueryEscapeLongTurkishText);

void BM_Md5SignatureLongTurkishText(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(protocol::md5Signature(kLongTurkishText));
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * kLongTurkishText.size()));
}
BENCHMARK(BM_Md5SignatureLongTurkishText);

// A whole suggestion request with every text long: the five texts escaped
// into the URL and the correct answer signed with the key.
void BM_SuggestionUrlWithSignature(benchmark::State& state) {
    const std::string baseUrl = "https://quiz.velora.example/dorvak/";
    const std::string secretKey = "abcdefghijklmn";
    for (auto _ : state) {
        const std::string hash = protocol::md5Signature(kLongTurkishText + secretKey);
        protocol::UrlBuilder url(protocol::suggestionPrefix(baseUrl));
        for (const std::string_view key : {protocol::kSoruKey, protocol::kDogruKey,
                                           protocol::kY1Key, protocol::kY2Key, protocol::kY3Key}) {
            url.text(key, kLongTurkishText);
        }
        url.word(protocol::kHashKey, hash);
        benchmark::DoNotOptimize(url.url());
    }
}
BENCHMARK(BM_SuggestionUrlWithSignature);

// A board of 1,000 entries cut into entries and fields and set out as the two
// columns, as the leaderboard screen does with a reply.
void BM_LeaderboardSplit1000Entries(benchmark::State& state) {
    std::string reply;
    for (int i = 0; i < 1000; ++i) {
        if (i > 0) {
            reply += protocol::kEntrySeparator;
        }
        reply +=
            "Ayşe Işık " + std::to_string(i) + protocol::kFieldSeparator + std::to_string(3290 - i);
    }
    std::vector<std::string_view> entries;
    std::vector<std::string_view> fields;
    for (auto _ : state) {
        std::string names;
        std::string scores;
        protocol::splitKeepingEmpty(reply, protocol::kEntrySeparator, entries);
        for (const std::string_view entry : entries) {
            protocol::splitKeepingEmpty(entry, protocol::kFieldSeparator, fields);
            leaderboard::appendEntry(fields, names, scores);
        }
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(scores);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_LeaderboardSplit1000Entries);

// One moderation queue record: a typical one, and one with every text long.
void BM_ReadSoruClass(benchmark::State& state) {
    const std::string text =
        state.range(0) == 0 ? std::string("Velora Oteli'nin kurucusu kimdir?") : kLongTurkishText;
    const std::string body = R"({"id":1234,"soru":")" + text + R"(","dogru":")" + text +
                             R"(","y1":")" + text + R"(","y2":")" + text + R"(","y3":")" + text +
                             R"("})";
    for (auto _ : state) {
        benchmark::DoNotOptimize(suggest::readSoruClass(body));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ReadSoruClass)->ArgName("long")->Arg(0)->Arg(1);

}  // namespace
