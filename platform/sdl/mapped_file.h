#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace velora::platform::sdl {

// A file's bytes mapped read-only into memory: nothing is copied, and only
// the pages read are loaded, shared with the system's file cache.
class MappedFile {
  public:
    // Null when the file cannot be opened, is empty or cannot be mapped.
    static std::unique_ptr<MappedFile> open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const void* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}

    void* data_;
    std::size_t size_;
};

}  // namespace velora::platform::sdl
