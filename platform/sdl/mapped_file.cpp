/*
 * Maps a regular, non-empty file read-only. open() hands out an object only once the mapping
 * exists, so the destructor can unmap without a check.
 */
#include "platform/sdl/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velora::platform::sdl {

std::unique_ptr<MappedFile> MappedFile::open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    struct stat status {};
    void* data = MAP_FAILED;
    // mmap refuses a length of zero. When this test fails data stays MAP_FAILED, so the one check
    // below covers both cases.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        data =
            mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    // The mapping holds the file open by itself.
    ::close(fd);
    if (data == MAP_FAILED) {
        return nullptr;
    }
    return std::unique_ptr<MappedFile>(
        new MappedFile(data, static_cast<std::size_t>(status.st_size)));
}

MappedFile::~MappedFile() {
    munmap(data_, size_);
}

}  // namespace velora::platform::sdl
