#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace velora::platform {

class Log;

// The device's persistent key-to-integer store; a missing key reads as 0.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual std::int32_t getInt(const std::string& key) const = 0;
    virtual void setInt(const std::string& key, std::int32_t value) = 0;
};

class MemorySettingsStore final : public SettingsStore {
  public:
    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;

  private:
    std::map<std::string, std::int32_t> values_;
};

// Kept in a text file of `key=value` lines. Every write replaces the file
// atomically (temporary file in the same folder, fsync, rename, fsync of the
// folder), so a crash leaves the old or the new content, never a mix. A file
// that cannot be read or parsed reads as empty, with one log line.
//
// Several game processes may share the file: each write holds an advisory
// lock (flock on `FILE.lock` beside it) while it reads the file again, applies
// its one change and replaces it, so no process loses another's writes.
// Temporary files that a crash left behind are removed on start.
class FileSettingsStore final : public SettingsStore {
  public:
    FileSettingsStore(std::filesystem::path path, Log& log);

    std::int32_t getInt(const std::string& key) const override;
    void setInt(const std::string& key, std::int32_t value) override;

    const std::filesystem::path& path() const { return path_; }

    // The parser, shared with the fuzz target: false when the text is not a
    // store file, leaving `out` empty.
    static bool parse(const std::string& text, std::map<std::string, std::int32_t>& out);
    static std::string format(const std::map<std::string, std::int32_t>& values);

  private:
    // Holds the lock file's exclusive lock for its lifetime; without a lock
    // file (a read-only folder) it holds nothing and writing goes on unlocked.
    class FileLock;

    void load();
    // Reads the file into `out`; false when it is missing, unreadable or damaged.
    bool read(std::map<std::string, std::int32_t>& out, bool logProblems) const;
    void removeLeftovers() const;
    bool save() const;

    std::filesystem::path path_;
    Log& log_;
    std::map<std::string, std::int32_t> values_;
};

// The store file under the user's XDG config directory.
std::filesystem::path defaultSettingsStorePath();

}  // namespace velora::platform
