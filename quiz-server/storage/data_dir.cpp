#include "quiz-server/storage/data_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace velora::quiz_server {
namespace {

void writeNew(const std::filesystem::path& file, std::string_view content, mode_t mode) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) {
        throw std::runtime_error("cannot create " + file.string() + ": " + std::strerror(errno));
    }
    // The umask must not widen or narrow what was asked for.
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace

bool isValidSigningKey(std::string_view key) {
    if (key.size() != 14) {
        return false;
    }
    for (const char c : key) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

std::string readSigningKey(const DataDir& dir) {
    const auto file = dir.signingKey();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string() +
                                 " (is this a data directory made by `quiz-server init`?)");
    }
    std::string key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) {
        key.pop_back();
    }
    if (!isValidSigningKey(key)) {
        throw std::runtime_error(file.string() + " does not hold 14 lowercase letters");
    }
    warnIfReadableByOthers(file);
    return key;
}

void warnIfReadableByOthers(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
        std::fprintf(stderr, "quiz-server: warning: %s is readable by other users\n", file.c_str());
    }
}

void replaceFile(const std::filesystem::path& file, std::string_view content, unsigned mode) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    writeNew(temporary, content, static_cast<mode_t>(mode));
    std::filesystem::rename(temporary, file);
    // The rename itself is on disk only once the directory is synced.
    const std::filesystem::path parent = file.has_parent_path() ? file.parent_path() : ".";
    const int dir = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

}  // namespace velora::quiz_server
