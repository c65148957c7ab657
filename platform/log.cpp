#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <utility>

namespace velora::platform {
namespace {

// Length of the well-formed UTF-8 sequence at the start of `text`, or 0.
std::size_t sequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned lowest = 0;
    // C0 and C1 are left out because they could only begin overlong two-byte forms, so this length
    // needs no lowest value.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        lowest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    // The shift leaves just the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    unsigned code = lead & (0x3F >> (length - 1));
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // E0 80 80 decodes to 0, below 0x800, and is refused as overlong; F4 90 80 80 gives 0x110000,
    // past the last code point.
    if (code < lowest || surrogate || code > 0x10FFFF) {
        return 0;
    }
    return length;
}

void appendEscape(std::string& out, const char* form, unsigned value) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, form, value);
    out += buffer;
}

}  // namespace

std::string logSafe(std::string_view text) {
    std::string out;
    out.reserve(std::min(text.size(), kMaxLogLineBytes) + 32);
    std::size_t i = 0;
    // The limit is on the escaped output and is checked before each piece, so pieces stay whole
    // and the result may pass it by a few bytes.
    while (i < text.size() && out.size() < kMaxLogLineBytes) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            appendEscape(out, "\\x%02x", byte);
            ++i;
        } else if (byte < 0x80) {
            out.push_back(text[i]);
            ++i;
        } else if (const std::size_t length = sequenceLength(text.substr(i)); length == 0) {
            // Only the bad byte is used up, so a good character right after it is still kept.
            appendEscape(out, "\\x%02x", byte);
            ++i;
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
            // For U+0080 to U+009F the second byte equals the code point: C2 9B is U+009B.
            appendEscape(out, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
            i += 2;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    if (i < text.size()) {
        out += "... (" + std::to_string(text.size()) + " bytes in all)";
    }
    return out;
}

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARNING";
        case LogLevel::Error:
            return "ERROR";
    }
    return "?";
}

std::string decoratedLine(std::chrono::system_clock::time_point when, LogLevel level,
                          std::string_view source, std::string_view safeText) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(
                            when.time_since_epoch() % std::chrono::seconds(1))
                            .count();
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[32];
    const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    // A time before the epoch can give a negative remainder, shown as .000.
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millis < 0 ? 0 : millis));
    std::string line(stamp, length);
    line += fraction;
    line += ' ';
    line += logLevelName(level);
    line += ' ';
    // The source is escaped here; the text must come in already escaped.
    line += logSafe(source);
    line += ": ";
    line += safeText;
    return line;
}

Log::Log() = default;

Log::~Log() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

void Log::write(LogLevel level, std::string_view source, std::string_view raw) {
    const std::string text = logSafe(raw);
    const auto now = std::chrono::system_clock::now();
    std::lock_guard lock(mutex_);
    const bool toStderr = stderr_ && level >= stderrLevel_;
    if (toStderr || file_ != nullptr) {
        const std::string decorated = decoratedLine(now, level, source, text) + '\n';
        if (toStderr && echo_) {
            echo_(level, std::string_view(decorated).substr(0, decorated.size() - 1));
        } else if (toStderr) {
            std::fwrite(decorated.data(), 1, decorated.size(), stderr);
        }
        if (file_ != nullptr) {
            std::fwrite(decorated.data(), 1, decorated.size(), file_);
            std::fflush(file_);
        }
    }
    if (level == LogLevel::Debug) {
        return;
    }
    for (const auto& sink : sinks_) {
        sink(text);
    }
}

void Log::setStderr(bool enabled) {
    std::lock_guard lock(mutex_);
    stderr_ = enabled;
}

void Log::setEcho(Echo echo) {
    std::lock_guard lock(mutex_);
    echo_ = std::move(echo);
}

void Log::setStderrLevel(LogLevel least) {
    std::lock_guard lock(mutex_);
    stderrLevel_ = least;
}

bool Log::openFile(const std::string& path) {
    // Opened before the old file is closed, so a failure leaves the current file in use.
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    file_ = file;
    return true;
}

void Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.push_back(std::move(sink));
}

LogCapture::LogCapture() : shared_(std::make_shared<Shared>()) {}

LogCapture::LogCapture(Log& log) : LogCapture() {
    log.addSink(sink());
}

Log::Sink LogCapture::sink() const {
    // The closure shares ownership of the store, so it may outlive the LogCapture.
    return [shared = shared_](std::string_view line) {
        std::lock_guard lock(shared->mutex);
        shared->lines.emplace_back(line);
    };
}

std::vector<std::string> LogCapture::lines() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->lines;
}

bool LogCapture::contains(std::string_view line) const {
    std::lock_guard lock(shared_->mutex);
    return std::find(shared_->lines.begin(), shared_->lines.end(), line) != shared_->lines.end();
}

}  // namespace velora::platform
