#include "app/notes/player_notes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"
#include "text/file_text.h"

namespace velora::app {
namespace {

TEST(PlayerNotes, TheLastNameSentIsKeptInItsFileForTheNextRun) {
    velora::testing::TempDir folder("velora-notes");
    const std::filesystem::path file = playerNotesPath(folder.path() / "store");
    EXPECT_EQ(file, folder.path() / "store.name");
    PlayerNotes(file).setLastName("Ayşe Nur");
    // A fresh object, so the name can only have come from the file.
    EXPECT_EQ(PlayerNotes(file).lastName(), "Ayşe Nur");
    PlayerNotes(file).setLastName("Deniz");
    EXPECT_EQ(text::readFileText(file), "Deniz");
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "store.name.tmp"));
}

TEST(PlayerNotes, WhatNoNameFieldCouldHoldIsNotTakenAndNoFileKeepsItForTheRun) {
    velora::testing::TempDir folder("velora-notes");
    struct Case {
        const char* what;
        std::string content;
    };
    // The byte 0xFE never occurs in valid UTF-8, and 25 characters is over the limit for a name.
    const Case cases[] = {
        {"not UTF-8", "Ay\xfe"},
        {"longer than a name", std::string(25, 'x')},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = folder.path() / "store.name";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        EXPECT_EQ(PlayerNotes(file).lastName(), "") << c.what;
    }

    // These folders do not exist, so nothing can be saved and the name lives only in the object.
    PlayerNotes nowhere(folder.path() / "no" / "such" / "folder" / "store.name");
    nowhere.setLastName("Kerem");
    EXPECT_EQ(nowhere.lastName(), "Kerem") << "for this run";
    PlayerNotes memory;
    memory.setLastName("Selin");
    EXPECT_EQ(memory.lastName(), "Selin");
}

}  // namespace
}  // namespace velora::app
