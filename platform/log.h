#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform {

// The platform log: one line per call, safe to call from any thread. Lines go
// to standard error, to an optional file, and to any sinks attached (tests
// attach one to read what was logged), all in the form logSafe() gives them.
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void line(std::string_view text);

    void setStderr(bool enabled);
    // Appends to the file as well; returns false if it cannot be opened.
    bool openFile(const std::string& path);
    void addSink(Sink sink);

  private:
    std::mutex mutex_;
    bool stderr_ = true;
    std::FILE* file_ = nullptr;
    std::vector<Sink> sinks_;
};

// A sink that keeps every line, for tests and the scenario runner's dumps.
class LogCapture {
  public:
    // Attach sink() to a log that is yet to be made, to keep its first lines.
    LogCapture();
    explicit LogCapture(Log& log);
    Log::Sink sink() const;
    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;

  private:
    struct Shared {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
    };
    std::shared_ptr<Shared> shared_;
};

// A line as the log writes it. Lines carry replies from servers, so nothing in
// one may act on a terminal or split the line: control characters (C0, DEL,
// C1) and bytes that are not UTF-8 become escapes (\x1b, \u009b). A line
// longer than kMaxLogLineBytes is cut at a character's
// end and says how long it was.
inline constexpr std::size_t kMaxLogLineBytes = 4096;
std::string logSafe(std::string_view text);

}  // namespace velora::platform
