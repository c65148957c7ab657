/*
 * Keeps named 32-bit integers in a small text file and answers reads from a map in memory. Opening
 * the store takes the lock, clears leftovers and loads the file; a write takes the lock, reads the
 * file again, changes one key and saves the whole map. Another process's changes therefore show up
 * here only after this process's next write. A second store has the map alone and no file.
 */
#include "platform/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/log.h"

namespace velora::platform {
namespace {

constexpr std::string_view kHeader = "# velora store 1";
// 1,048,576 bytes; a larger file counts as damaged.
constexpr std::size_t kMaxFileBytes = 1 << 20;

// Accepted names hold no '=' and no line break, the two separators of the file, so a key that is
// written parses back unchanged.
bool validKey(std::string_view key) {
    if (key.empty() || key.size() > 64) {
        return false;
    }
    for (char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

bool writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            // A signal arrived before any byte was written, so the same range is tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // write() may take fewer bytes than offered; the loop goes on from where it stopped.
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
    // A bare file name has an empty parent, which the folder calls could not open, so "." stands
    // in.
    return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

// What save() names its temporary files: "." NAME "." and mkstemp's six
// letters and digits.
bool isOwnTemporary(const std::string& candidate, const std::string& storeName) {
    // For a store named "store" the prefix is ".store.", so ".store.a1B2c3" matches, while
    // "store.lock" does not.
    const std::string prefix = "." + storeName + ".";
    if (candidate.size() != prefix.size() + 6 || !candidate.starts_with(prefix)) {
        return false;
    }
    for (const char c : std::string_view(candidate).substr(prefix.size())) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

// The lock is on a separate file because save() replaces the store by rename: a lock on the old
// file would not hold back a process that opens the new one.
class FileSettingsStore::FileLock {
  public:
    explicit FileLock(const std::filesystem::path& store) {
        std::error_code ec;
        std::filesystem::create_directories(folderOf(store), ec);
        // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and
        // with it the lock.
        fd_ = ::open((store.string() + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ >= 0) {
            while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    ~FileLock() {
        // Closing the descriptor releases the lock; the lock file itself stays in place.
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

  private:
    int fd_ = -1;
};

std::int32_t MemorySettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void MemorySettingsStore::setInt(const std::string& key, std::int32_t value) {
    values_[key] = value;
}

FileSettingsStore::FileSettingsStore(std::filesystem::path path, Log& log)
    : path_(std::move(path)), log_(log) {
    const FileLock lock(path_);
    // No other process saves while the lock is held, so a temporary file of
    // ours seen now was left by a crash.
    removeLeftovers();
    load();
}

std::int32_t FileSettingsStore::getInt(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileSettingsStore::setInt(const std::string& key, std::int32_t value) {
    // parse() rejects a whole file for one bad key, so such a key must be stopped before it
    // reaches the map.
    if (!validKey(key)) {
        log_.warning("device store", "Settings store: key not stored, it is not a plain name");
        return;
    }
    const FileLock lock(path_);
    // Another process may have written since: its values are taken, and only
    // this one key changed. A file that cannot be read keeps what this
    // process knows instead.
    std::map<std::string, std::int32_t> current;
    if (read(current, false)) {
        values_ = std::move(current);
    }
    values_[key] = value;
    if (!save()) {
        log_.error("device store", "Settings store: could not write " + path_.string() +
                                       "; the value is kept for this run only");
    }
}

// Takes a file whole or not at all: entries gather in a local map that is moved out at the end, so
// a bad last line does not leave half the values in `out`. When a key appears twice, the later
// line wins.
bool FileSettingsStore::parse(const std::string& text, std::map<std::string, std::int32_t>& out) {
    out.clear();
    std::istringstream in(text);
    std::string line;
    bool first = true;
    std::map<std::string, std::int32_t> values;
    while (std::getline(in, line)) {
        if (first) {
            first = false;
            if (line != kHeader) {
                return false;
            }
            continue;
        }
        if (line.empty()) {
            continue;
        }
        // The first '=' splits the line: "volume=-5" gives the key "volume" and the value -5.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            return false;
        }
        const std::string key = line.substr(0, eq);
        const std::string_view digits = std::string_view(line).substr(eq + 1);
        std::int32_t value = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // from_chars stops at the first character it cannot use, so "12x" is caught by the end
        // check, while 2147483648 fails as out of range.
        if (!validKey(key) || ec != std::errc() || end != digits.data() + digits.size()) {
            return false;
        }
        values[key] = value;
    }
    // Still true only when there was no line at all: empty text lacks the header and is no store.
    if (first) {
        return false;
    }
    out = std::move(values);
    return true;
}

// The map is sorted by key, so equal contents give identical text.
std::string FileSettingsStore::format(const std::map<std::string, std::int32_t>& values) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    return text;
}

void FileSettingsStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        return;
    }
    read(values_, true);
}

// Damaged text clears `out`, so setInt() passes a separate map and keeps its own values when this
// returns false. Only load() asks for logging, which keeps later writes from repeating the
// warning.
bool FileSettingsStore::read(std::map<std::string, std::int32_t>& out, bool logProblems) const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) {
        return false;
    }
    std::ifstream in(path_, std::ios::binary);
    std::string text;
    bool readFailed = false;
    try {
        if (in) {
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
    } catch (const std::ios_base::failure&) {
        // The standard library throws from a read that fails (a folder at
        // the path, an I/O error) even with exceptions off on the stream.
        readFailed = true;
    }
    // A file that did not open has its fail bit set without end of file, so it ends up here as
    // well.
    if (readFailed || (!in.good() && !in.eof())) {
        if (logProblems) {
            log_.warning("device store",
                         "Settings store: could not read " + path_.string() + "; starting empty");
        }
        return false;
    }
    if (text.size() > kMaxFileBytes || !parse(text, out)) {
        out.clear();
        if (logProblems) {
            log_.warning("device store",
                         "Settings store: " + path_.string() + " is damaged; starting empty");
        }
        return false;
    }
    return true;
}

void FileSettingsStore::removeLeftovers() const {
    std::error_code ec;
    const std::string storeName = path_.filename().string();
    // With an error code, a folder that cannot be opened yields an end iterator and the loop does
    // not run.
    for (const auto& entry : std::filesystem::directory_iterator(folderOf(path_), ec)) {
        const std::string name = entry.path().filename().string();
        if (isOwnTemporary(name, storeName) && entry.is_regular_file(ec)) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

bool FileSettingsStore::save() const {
    std::error_code ec;
    const auto folder = folderOf(path_);
    std::filesystem::create_directories(folder, ec);
    std::string name = ".";
    name += path_.filename().string();
    name += ".XXXXXX";
    // mkstemp() writes the chosen letters over the X's in this string, so it names the real file
    // from then on. It sits in the store's folder because rename() cannot cross file systems.
    std::string temp = (folder / name).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // The data is synced before the rename, or a crash could leave the store's name on content
    // that never reached the disk.
    const bool written = writeAll(fd, format(values_)) && ::fsync(fd) == 0;
    // Closed on its own line so the descriptor is released even when writing failed.
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // Syncing the folder makes the rename itself durable. The new file is already in place, so a
    // folder that does not open still counts as saved.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

std::filesystem::path defaultSettingsStorePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    // A relative path is ignored, as the XDG specification asks; with HOME=/home/me the result is
    // /home/me/.config/velora/store.
    if (xdg != nullptr && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "velora" / "store";
}

}  // namespace velora::platform
