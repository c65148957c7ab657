/*
 * Runs the file-backed integer store on real files in a temporary folder, through reopening,
 * damage, crashes, competing writers and unwritable places. What reached the disk is mostly
 * checked by opening another store on the same path, since the first could answer from memory. The
 * captured log is part of the contract: ordinary use adds no line, and a problem adds at least
 * one.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/log.h"
#include "tests/support/temp_dir.h"

namespace velora::platform {
namespace {

namespace fs = std::filesystem;

class SettingsFile : public ::testing::Test {
  protected:
    void SetUp() override { log_.setStderr(false); }
    // A test may leave the folder read-only; the temporary folder's removal
    // needs it writable again.
    void TearDown() override { fs::permissions(dir_, fs::perms::owner_all); }
    // The stream is a temporary, so the file is closed, with its text written out, before the next
    // statement opens a store on it.
    void write(const std::string& text) { std::ofstream(path()) << text; }
    fs::path path() const { return dir_ / "store"; }

    // The order of these members matters: dir_ is taken from folder_, and logged_ listens to log_,
    // so each must be built after the one it uses.
    velora::testing::TempDir folder_{"velora-store"};
    fs::path dir_ = folder_.path();
    Log log_;
    LogCapture logged_{log_};
};

TEST_F(SettingsFile, MissingKeyReadsZeroAndValuesSurviveAReopen) {
    {
        // The inner scope ends this store before the next one opens, so the values can only come
        // from the file.
        FileSettingsStore store(path(), log_);
        EXPECT_EQ(store.getInt("DevID"), 0);
        store.setInt("DevID", 12345678);
        store.setInt("Negative", -5);
    }
    FileSettingsStore again(path(), log_);
    EXPECT_EQ(again.getInt("DevID"), 12345678);
    EXPECT_EQ(again.getInt("Negative"), -5);
    EXPECT_TRUE(logged_.lines().empty());
}

TEST_F(SettingsFile, DamagedFilesReadAsEmptyWithOneLogLine) {
    // In order: no header, letters after the number, a number too large for an int, a line without
    // an equals sign, a NUL byte, and an empty file. The length 26 is given because a plain C
    // string would end at the NUL, after 24 characters. An empty file counts as damaged, while a
    // missing one is normal and logs nothing.
    const std::string kDamaged[] = {
        "garbage",
        "# velora store 1\nDevID=12ab\n",
        "# velora store 1\nDevID=99999999999\n",
        "# velora store 1\nno equals sign\n",
        std::string("# velora store 1\nDevID=1\0\n", 26),
        "",
    };
    for (const std::string& text : kDamaged) {
        write(text);
        // Log lines add up over the cases, so each compares with its own starting count.
        const auto before = logged_.lines().size();
        FileSettingsStore store(path(), log_);
        EXPECT_EQ(store.getInt("DevID"), 0) << text;
        EXPECT_EQ(logged_.lines().size(), before + 1) << text;
        // A damaged file is replaced by the next write, not appended to.
        store.setInt("DevID", 7);
        EXPECT_EQ(FileSettingsStore(path(), log_).getInt("DevID"), 7);
    }
}

TEST_F(SettingsFile, ATornWriteLeavesTheOldContent) {
    {
        FileSettingsStore store(path(), log_);
        store.setInt("DevID", 11111111);
    }
    // What a crash between writing the temporary file and renaming it leaves:
    // a half-written temporary beside the intact store.
    std::ofstream(dir_ / ".store.ABC123") << "# velora store 1\nDevID=222";
    FileSettingsStore store(path(), log_);
    EXPECT_EQ(store.getInt("DevID"), 11111111);
}

TEST_F(SettingsFile, LeftoversOfACrashedSaveAreRemovedOnStartAndNothingElse) {
    // A leftover is a dot, the store's file name, a dot and exactly six characters. Each name in
    // the second list misses that by one detail, such as five or seven characters, or the four of
    // the lock file.
    const char* ours[] = {".store.ABC123", ".store.x9y8z7"};
    const char* others[] = {".store.ABC12", ".store.ABC1234", ".stores.ABC123",
                            "store.ABC123", ".other.ABC123",  ".store.lock"};
    for (const char* name : ours) {
        std::ofstream(dir_ / name) << "# velora store 1\nDevID=2";
    }
    for (const char* name : others) {
        std::ofstream(dir_ / name) << "kept";
    }
    // Opening the store is enough to clean up; no read or write is needed.
    FileSettingsStore store(path(), log_);
    for (const char* name : ours) {
        EXPECT_FALSE(fs::exists(dir_ / name)) << name;
    }
    for (const char* name : others) {
        EXPECT_TRUE(fs::exists(dir_ / name)) << name;
    }
}

// Two game processes on one file, here two stores on two threads: each write
// takes the other's in, so none is lost.
TEST_F(SettingsFile, TwoStoresOnOneFileKeepEachOthersWrites) {
    constexpr int kKeys = 200;
    const auto writer = [&](const std::string& prefix) {
        FileSettingsStore store(path(), log_);
        for (int i = 0; i < kKeys; ++i) {
            // Values start at 1 because a missing key reads as 0, so a lost write can't pass for a
            // stored one.
            store.setInt(prefix + std::to_string(i), i + 1);
        }
    };
    std::thread a(writer, "a");
    std::thread b(writer, "b");
    a.join();
    b.join();
    FileSettingsStore merged(path(), log_);
    int lost = 0;
    for (int i = 0; i < kKeys; ++i) {
        // Losses are counted, so a failure gives one number out of 400 and not a message for each
        // key.
        lost += merged.getInt("a" + std::to_string(i)) == i + 1 ? 0 : 1;
        lost += merged.getInt("b" + std::to_string(i)) == i + 1 ? 0 : 1;
    }
    EXPECT_EQ(lost, 0);
    EXPECT_TRUE(logged_.lines().empty());
}

TEST_F(SettingsFile, AnUnwritableFolderKeepsTheValueForThisRunOnly) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root can write anywhere";
    }
    FileSettingsStore store(path(), log_);
    // Without write permission no file can be created or renamed in the folder, though it can
    // still be read. The store was opened before this, so only the save fails.
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    store.setInt("DevID", 5);
    EXPECT_EQ(store.getInt("DevID"), 5);
    EXPECT_EQ(logged_.lines().size(), 1u);
}

TEST_F(SettingsFile, AStoreInAFolderThatIsAFileStillRuns) {
    write("not a folder");
    // The parent of this path is a regular file, so neither loading nor saving can work and the
    // value lives in memory alone.
    FileSettingsStore store(path() / "store", log_);
    store.setInt("DevID", 5);
    EXPECT_EQ(store.getInt("DevID"), 5);
    EXPECT_FALSE(logged_.lines().empty());
}

}  // namespace
}  // namespace velora::platform
