// The leaderboard reply split, as the leaderboard screen uses it: cutting at
// a separator keeps every byte (the pieces joined again give the text back,
// one more piece than separators), an entry goes into the columns exactly
// when it has a name and a score, and for a reply without line feeds the name
// and score columns stay paired, one line for each such entry. (Line feeds
// inside a field are kept as the server sent them.) Whatever a name holds, the
// board the server writes splits back into its entries, and a reply cut a few
// entries at a time, as a long one is read over frames, gives the same ones.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "leaderboard/board_columns.h"
#include "protocol/board_reply.h"

namespace {

using velora::fuzz::check;

std::string joined(const std::vector<std::string_view>& pieces, char separator) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            text += separator;
        }
        text += pieces[i];
    }
    return text;
}

std::size_t countOf(std::string_view text, char wanted) {
    std::size_t count = 0;
    for (char c : text) {
        count += c == wanted ? 1 : 0;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace velora::protocol;
    using velora::leaderboard::appendEntry;
    const std::string_view reply(reinterpret_cast<const char*>(data), size);

    std::vector<std::string_view> entries;
    splitKeepingEmpty(reply, kEntrySeparator, entries);
    std::vector<std::string_view> fields;
    check(joined(entries, kEntrySeparator) == reply, "the entries joined give the reply back");
    // Cut a few at a time, as the leaderboard reads a long reply over frames,
    // the reply gives the same entries.
    PieceCutter cutter(reply, kEntrySeparator);
    std::vector<std::string_view> some;
    std::vector<std::string_view> cut;
    while (cutter.next(size % 5 + 1, some)) {
        check(some.size() <= size % 5 + 1, "no more pieces at a time than asked");
        cut.insert(cut.end(), some.begin(), some.end());
    }
    check(cut == entries, "cutting a few at a time gives the same entries");
    check(entries.size() == countOf(reply, kEntrySeparator) + 1,
          "a reply has one entry more than separators");
    std::string names;
    std::string scores;
    std::size_t paired = 0;
    for (const std::string_view entry : entries) {
        splitKeepingEmpty(entry, kFieldSeparator, fields);
        check(joined(fields, kFieldSeparator) == entry, "the fields joined give the entry back");
        const bool added = appendEntry(fields, names, scores);
        check(added == (fields.size() >= 2), "an entry is added when it has a name and a score");
        paired += added ? 1 : 0;
    }
    if (countOf(reply, '\n') == 0) {
        check(countOf(names, '\n') == paired, "the name column has one line an entry");
        check(countOf(scores, '\n') == paired, "the score column has one line an entry");
    }

    // The input as a name the server writes: the game reads back one entry of
    // a name and a score for each player, one line each.
    const std::string board = formatBoard({{std::string(reply), 12}, {std::string(reply), 3}});
    std::vector<std::string_view> written;
    splitKeepingEmpty(board, kEntrySeparator, written);
    check(written.size() == 2, "a written board has one entry a player");
    for (const std::string_view entry : written) {
        splitKeepingEmpty(entry, kFieldSeparator, fields);
        check(fields.size() == 2 && fields[0] == boardSafeName(reply),
              "a written entry is the safe name and the score");
        check(countOf(fields[0], '\n') == 0, "a written name takes one line");
    }
    return 0;
}
