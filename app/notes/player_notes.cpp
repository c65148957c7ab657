#include "app/notes/player_notes.h"

#include <fstream>
#include <system_error>

#include "protocol/board_reply.h"
#include "protocol/limits.h"
#include "text/file_text.h"
#include "text/utf8.h"

namespace velora::app {

PlayerNotes::PlayerNotes(std::filesystem::path file) : file_(std::move(file)) {
    if (file_.empty()) {
        return;
    }
    // Only what the name field could have held is taken from the file.
    const std::string text = text::readFileText(file_).value_or("");
    if (text::isValidUtf8(text) && text::codePointCount(text) <= protocol::kMaxNameLength) {
        lastName_ = text;
    }
}

void PlayerNotes::setLastName(const std::string& name) {
    lastName_ = name;
    if (file_.empty()) {
        return;
    }
    std::filesystem::path written = file_;
    written += ".tmp";
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << name;
        if (!out.flush()) {
            return;
        }
    }
    std::error_code failed;
    std::filesystem::rename(written, file_, failed);
    if (failed) {
        std::filesystem::remove(written, failed);
    }
}

std::string PlayerNotes::lastNameOnTheBoard() const {
    return protocol::boardSafeName(lastName_);
}

std::filesystem::path playerNotesPath(const std::filesystem::path& storeFile) {
    std::filesystem::path notes = storeFile;
    notes += ".name";
    return notes;
}

}  // namespace velora::app
