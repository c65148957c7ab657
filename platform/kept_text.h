#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace velora::platform {

// A text the game keeps between runs beside the device store (a copy of
// what a server sent, for playing without it), read whole and replaced
// whole. What cannot be kept is simply not there next time: nothing here
// reports a failure to the player.
class KeptText {
  public:
    virtual ~KeptText() = default;
    // The text, or none when there is none, it cannot be read, or it is
    // longer than `maxBytes`.
    virtual std::optional<std::string> read(std::size_t maxBytes) const = 0;
    virtual void write(const std::string& text) = 0;
};

// For this run only.
class MemoryKeptText final : public KeptText {
  public:
    std::optional<std::string> read(std::size_t maxBytes) const override;
    void write(const std::string& text) override;

  private:
    std::optional<std::string> text_;
};

// In a file of its own, replaced atomically (a temporary file beside it,
// renamed over it), so a crash leaves the old copy or the new one.
class FileKeptText final : public KeptText {
  public:
    explicit FileKeptText(std::filesystem::path path) : path_(std::move(path)) {}

    std::optional<std::string> read(std::size_t maxBytes) const override;
    void write(const std::string& text) override;

  private:
    std::filesystem::path path_;
};

}  // namespace velora::platform
