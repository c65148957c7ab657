#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace velora::platform {

// How much a line matters to whoever reads the terminal: Debug what only
// someone following the game step by step wants (a sound played), Info what
// the game does and hears (replies, advertising events), Warning what the
// player or the one who set the game up should know (a setting skipped, no
// sound), Error what keeps part of the game from working.
enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

// The platform log: one line per call, safe to call from any thread. Each
// line names its source, the part of the game that wrote it. Lines go to
// standard error from a level up (Warning unless told otherwise), to an
// optional file, both with the time, the level and the source before the
// text, and to any sinks attached (tests and scripts attach one to read what
// was logged), which get the text alone and no Debug line. All of it in the
// form logSafe() gives it.
class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;
    // Where the echoed lines go in place of standard error (the browser's
    // console), each with its level and without a line end.
    using Echo = std::function<void(LogLevel level, std::string_view line)>;

    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void write(LogLevel level, std::string_view source, std::string_view text);
    void debug(std::string_view source, std::string_view text) {
        write(LogLevel::Debug, source, text);
    }
    void info(std::string_view source, std::string_view text) {
        write(LogLevel::Info, source, text);
    }
    void warning(std::string_view source, std::string_view text) {
        write(LogLevel::Warning, source, text);
    }
    void error(std::string_view source, std::string_view text) {
        write(LogLevel::Error, source, text);
    }

    void setStderr(bool enabled);
    // Standard error shows lines of this level and above.
    void setStderrLevel(LogLevel least);
    void setEcho(Echo echo);
    // Appends to the file as well; returns false if it cannot be opened.
    bool openFile(const std::string& path);
    void addSink(Sink sink);

  private:
    std::mutex mutex_;
    bool stderr_ = true;
    LogLevel stderrLevel_ = LogLevel::Warning;
    Echo echo_;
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

// A line as standard error and the file show it: local time to the
// millisecond, level, source, then the safe text.
//   2025-03-04 21:07:15.042 WARNING settings: velora.conf:3: unknown setting "x", skipped
std::string decoratedLine(std::chrono::system_clock::time_point when, LogLevel level,
                          std::string_view source, std::string_view safeText);

}  // namespace velora::platform
