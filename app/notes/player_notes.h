// app/notes: what the game remembers of its player between runs.
#pragma once

#include <filesystem>
#include <string>

namespace velora::app {

// What the game keeps of its player beside the device store, which holds
// integers only: the name last sent with a score, so that the leaderboard
// can mark that player's rows. Kept in a file of its own when given one
// (written at once, by replacing it), else for this run only. A file that
// cannot be read or written leaves the name for this run.
class PlayerNotes {
  public:
    explicit PlayerNotes(std::filesystem::path file = {});

    const std::string& lastName() const { return lastName_; }
    void setLastName(const std::string& name);
    // The last name as a leaderboard shows it: the server turns the board's
    // separators and line ends in a name into blanks.
    std::string lastNameOnTheBoard() const;

  private:
    std::filesystem::path file_;
    std::string lastName_;
};

// Where the notes of the device store in `storeFile` are kept: beside it.
std::filesystem::path playerNotesPath(const std::filesystem::path& storeFile);

}  // namespace velora::app
