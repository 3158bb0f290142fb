#include "engine/core/Log.h"

#include "engine/core/Object.h"

#include <algorithm>
#include <cstdio>

namespace engine {
namespace {

struct LogState {
    bool enabled = true;
    bool consoleEnabled = true;
    LogLevel consoleLevel = LogLevel::Info;
    std::vector<LogSink*> sinks;
};

LogState& state() {
    static LogState instance;
    return instance;
}

void writeConsole(const LogEntry& entry) {
    std::fprintf(stderr, "[%s] %s\n", log::levelName(entry.level), entry.message.c_str());
}

} // namespace

namespace log {

void write(LogLevel level, std::string_view message, const Object* context) {
    LogState& s = state();
    if (!s.enabled) {
        return;
    }
    LogEntry entry{level, std::string(message), context ? context->instanceId() : 0};
    if (s.consoleEnabled && level >= s.consoleLevel) {
        writeConsole(entry);
    }
    // A sink may remove itself while being written to; iterate over a copy.
    const std::vector<LogSink*> sinks = s.sinks;
    for (LogSink* sink : sinks) {
        sink->write(entry);
    }
}

void debug(std::string_view message, const Object* context) {
    write(LogLevel::Debug, message, context);
}
void info(std::string_view message, const Object* context) {
    write(LogLevel::Info, message, context);
}
void warning(std::string_view message, const Object* context) {
    write(LogLevel::Warning, message, context);
}
void error(std::string_view message, const Object* context) {
    write(LogLevel::Error, message, context);
}

void setEnabled(bool enabled) {
    state().enabled = enabled;
}
bool isEnabled() {
    return state().enabled;
}
void setConsoleEnabled(bool enabled) {
    state().consoleEnabled = enabled;
}
bool isConsoleEnabled() {
    return state().consoleEnabled;
}
void setConsoleLevel(LogLevel minimum) {
    state().consoleLevel = minimum;
}
LogLevel consoleLevel() {
    return state().consoleLevel;
}

void addSink(LogSink* sink) {
    auto& sinks = state().sinks;
    if (sink && std::find(sinks.begin(), sinks.end(), sink) == sinks.end()) {
        sinks.push_back(sink);
    }
}

void removeSink(LogSink* sink) {
    auto& sinks = state().sinks;
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink), sinks.end());
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

std::string excerpt(std::string_view text, std::size_t maxChars) {
    if (text.size() <= maxChars) {
        return std::string(text);
    }
    // Cut on a UTF-8 character boundary.
    std::size_t cut = maxChars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " characters)";
}

} // namespace log

CapturingLogSink::CapturingLogSink(bool muteConsole)
    : m_consoleWasEnabled(log::isConsoleEnabled()), m_muteConsole(muteConsole) {
    if (m_muteConsole) {
        log::setConsoleEnabled(false);
    }
    log::addSink(this);
}

CapturingLogSink::~CapturingLogSink() {
    log::removeSink(this);
    if (m_muteConsole) {
        log::setConsoleEnabled(m_consoleWasEnabled);
    }
}

void CapturingLogSink::write(const LogEntry& entry) {
    m_entries.push_back(entry);
}

int CapturingLogSink::count(LogLevel level, std::string_view containing) const {
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const LogEntry& e) {
            return e.level == level && e.message.find(containing) != std::string::npos;
        }));
}

std::string CapturingLogSink::dump() const {
    std::string text;
    for (const LogEntry& entry : m_entries) {
        text += "[";
        text += log::levelName(entry.level);
        text += "] ";
        text += entry.message;
        text += "\n";
    }
    return text;
}

} // namespace engine
