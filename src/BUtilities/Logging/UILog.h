#pragma once
// The in-app log: the last lines of selected messages, kept in memory and drawn over the whole
// screen for testers on a device, who cannot read the platform's log.
//
//     UILog::Write("[ArticlePrefabAssetLoader] URI: " + uri);   // next to the normal log line;
//                                                                // nothing when there is no log
//     log->ShowLog(true);                                        // or the back-quote key
//
// Writers add their lines with Log (through Write, which does nothing without an instance); while
// the component is enabled it also collects the engine log's lines at or above _engineLogLevel
// (warnings and errors by default), so that problems show without a writer asking. Each Log
// first drops the oldest entries while more than _iLogLength are kept, then appends: at most
// _iLogLength + 1 entries. With _fLogDisplayTime > 0 the oldest entry expires once it is older
// than that (one entry per frame).
//
// Shown (ShowLog), it draws as an ImGui panel (engine/gpu/ImGuiLayer.h) over the whole screen:
// _colorBackground behind, one line per entry, oldest first, "[<seconds since start>] <text>" in
// _colorText (engine warnings and errors in their own colours), a filter field for a text the
// lines must contain, the least level shown, and a button that copies the lines shown to the
// clipboard. Releasing _keyCodeToggleLog (back-quote) flips ShowLog, unless ShowLog was already
// set in the same frame (by the debug panel toggle, ToggleDebugPanel.h, which reacts to the same
// key): the log then follows the panel whichever of the two ran first.
//
// Lines may come from any thread; they are kept under a lock and drawn on the main thread.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/gpu/ImGuiLayer.h"
#include "engine/input/Input.h"

#include <deque>
#include <glm/vec4.hpp>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Brenvik::BUtilities::Logging {

class UILog : public engine::Component, public engine::ImGuiPanel, public engine::LogSink {
public:
    struct LogEntry {
        std::string text;
        double time = 0.0; // seconds since the application started
        engine::LogLevel level = engine::LogLevel::Info;
    };

    // The scene's in-app log, or null.
    static UILog* Instance();
    // Adds the text to the in-app log when one exists.
    static void Write(std::string_view text);

    void Log(std::string s);
    bool ShowLog() const { return _bShowLog; }
    void ShowLog(bool show);
    void ToggleShow() { ShowLog(!_bShowLog); }
    // A copy of the entries, oldest first.
    std::deque<LogEntry> QueueText() const;
    std::size_t Count() const;
    // The colour the background is filled with.
    glm::vec4 Background() const { return _colorBackground; }

    // The line as the panel shows it: "[12.5] text".
    static std::string FormatEntry(const LogEntry& entry);

    const char* typeName() const override { return "UILog"; }

    // Set in the scene.
    bool _bShowLog = false;
    engine::Key _keyCodeToggleLog = engine::Key::BackQuote;
    int _iLogLength = 32;
    float _fLogDisplayTime = 0.0f;
    glm::vec4 _colorText{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 _colorBackground{0.0f, 0.0f, 0.0f, 0.5f};
    // Engine log lines at or above this level are collected too; _bCollectEngineLog off
    // collects none.
    bool _bCollectEngineLog = true;
    engine::LogLevel _engineLogLevel = engine::LogLevel::Warning;

    // engine::ImGuiPanel
    void drawImGui() override;
    // engine::LogSink
    void write(const engine::LogEntry& entry) override;

protected:
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void Append(std::string text, engine::LogLevel level);
    double Now() const;

    static inline engine::Ref<UILog> _scriptInstance;

    mutable std::mutex _mutex;
    std::deque<LogEntry> _queueText;
    long long _showSetFrame = -1; // the frame ShowLog was last set in
    bool _listening = false;

    // The panel's controls.
    char _filter[128] = "";
    int _shownLevel = 0; // index of the least level shown (LogLevel)
    std::vector<const LogEntry*> _shown;
    std::deque<LogEntry> _drawCopy;
};

} // namespace Brenvik::BUtilities::Logging
