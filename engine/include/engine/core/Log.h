#pragma once
// The engine log: debug, information, warning and error lines, delivered to sinks. Debug lines
// are for developers (a trace, a document's first few hundred characters); the console shows them
// only when asked to (setConsoleLevel(LogLevel::Debug)).
//
// By default lines go to standard error. Sinks can be added (an in-app log, a test capture);
// the global switch turns all delivery off, as a release build may want.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Object;

enum class LogLevel : std::uint8_t { Debug, Info, Warning, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string message;
    int contextInstanceId = 0; // the object the line is about, 0 for none
};

// Receives every delivered log line. Sinks are called on the thread that logs.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

namespace log {

void debug(std::string_view message, const Object* context = nullptr);
void info(std::string_view message, const Object* context = nullptr);
void warning(std::string_view message, const Object* context = nullptr);
void error(std::string_view message, const Object* context = nullptr);
void write(LogLevel level, std::string_view message, const Object* context = nullptr);

// A text cut to at most maxChars characters, with "…" and the full length appended when cut;
// for documents and bodies in debug lines.
std::string excerpt(std::string_view text, std::size_t maxChars = 300);

// The global switch: when off, no sink receives anything.
void setEnabled(bool enabled);
bool isEnabled();

// The console sink writes to standard error; tools that print results on standard output keep
// their output clean that way. It can be muted, for example while a test captures the log.
void setConsoleEnabled(bool enabled);
bool isConsoleEnabled();
// The least severe level the console shows (default Info); the other sinks get everything.
void setConsoleLevel(LogLevel minimum);
LogLevel consoleLevel();

void addSink(LogSink* sink);
void removeSink(LogSink* sink);

const char* levelName(LogLevel level);

} // namespace log

// Captures log lines while it lives; meant for tests. Mutes the console unless told otherwise.
class CapturingLogSink final : public LogSink {
public:
    explicit CapturingLogSink(bool muteConsole = true);
    ~CapturingLogSink() override;
    CapturingLogSink(const CapturingLogSink&) = delete;
    CapturingLogSink& operator=(const CapturingLogSink&) = delete;

    void write(const LogEntry& entry) override;

    const std::vector<LogEntry>& entries() const { return m_entries; }
    void clear() { m_entries.clear(); }
    // Number of lines of the level that contain the text.
    int count(LogLevel level, std::string_view containing = {}) const;
    bool contains(LogLevel level, std::string_view containing) const {
        return count(level, containing) > 0;
    }
    // All captured lines, one per line, with their level; for failure messages.
    std::string dump() const;

private:
    std::vector<LogEntry> m_entries;
    bool m_consoleWasEnabled = true;
    bool m_muteConsole = true;
};

} // namespace engine
