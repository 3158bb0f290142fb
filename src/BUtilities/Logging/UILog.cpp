#include "BUtilities/Logging/UILog.h"

#include "BUtilities/FloatText.h"
#include "BUtilities/SceneLookup.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>
#include <imgui.h>

namespace Brenvik::BUtilities::Logging {

namespace {

ImVec4 ToImGui(glm::vec4 colour) {
    return ImVec4(colour.x, colour.y, colour.z, colour.w);
}

// Whether the text holds the needle, ignoring ASCII case; an empty needle is in every text.
bool ContainsIgnoringCase(std::string_view text, std::string_view needle) {
    const auto found =
        std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    return needle.empty() || found != text.end();
}

// The least level shown, by LogLevel.
constexpr const char* kLevelNames[] = {"All levels", "Info and up", "Warnings and errors",
                                       "Errors only"};

} // namespace

UILog* UILog::Instance() {
    return LookUpInstance(_scriptInstance);
}

void UILog::Write(std::string_view text) {
    if (UILog* log = Instance()) {
        log->Log(std::string(text));
    }
}

void UILog::Log(std::string s) {
    Append(std::move(s), engine::LogLevel::Info);
}

void UILog::Append(std::string text, engine::LogLevel level) {
    const double now = Now();
    const std::lock_guard lock(_mutex);
    const auto keep = static_cast<std::size_t>(std::max(_iLogLength, 0));
    while (_queueText.size() > keep) {
        _queueText.pop_front();
    }
    _queueText.push_back({std::move(text), now, level});
}

void UILog::ShowLog(bool show) {
    if (show != _bShowLog) {
        // Says when the change took effect (the window test waits for it before it drags).
        engine::log::info(show ? "[UILog] The in-app log is shown"
                               : "[UILog] The in-app log is hidden");
    }
    _bShowLog = show;
    _showSetFrame = world().time().frameCount;
}

std::deque<UILog::LogEntry> UILog::QueueText() const {
    const std::lock_guard lock(_mutex);
    return _queueText;
}

std::size_t UILog::Count() const {
    const std::lock_guard lock(_mutex);
    return _queueText.size();
}

std::string UILog::FormatEntry(const LogEntry& entry) {
    return "[" + ShortestFloatText(static_cast<float>(entry.time)) + "] " + entry.text;
}

double UILog::Now() const {
    engine::World* current = engine::World::current();
    return current ? current->time().unscaledTime : 0.0;
}

void UILog::write(const engine::LogEntry& entry) {
    if (_bCollectEngineLog && entry.level >= _engineLogLevel) {
        Append(entry.message, entry.level);
    }
}

void UILog::onEnable() {
    if (!_scriptInstance) {
        _scriptInstance = engine::Ref<UILog>(this);
    }
    engine::addImGuiPanel(this);
    engine::log::addSink(this);
    _listening = true;
}

void UILog::onDisable() {
    engine::removeImGuiPanel(this);
    if (_listening) {
        engine::log::removeSink(this);
        _listening = false;
    }
}

void UILog::onDestroy() {
    engine::removeImGuiPanel(this);
    if (_listening) {
        engine::log::removeSink(this);
        _listening = false;
    }
}

void UILog::onUpdate() {
    const engine::Input* input = engine::Input::current();
    const long long frame = world().time().frameCount;
    if (input && input->keyUp(_keyCodeToggleLog) && _showSetFrame != frame) {
        ToggleShow();
    }
    if (_fLogDisplayTime > 0.0f) {
        const double now = Now();
        const std::lock_guard lock(_mutex);
        if (!_queueText.empty() && now - _queueText.front().time > _fLogDisplayTime) {
            _queueText.pop_front();
        }
    }
}

void UILog::drawImGui() {
    if (!_bShowLog) {
        return;
    }
    {
        // Drawn from a copy: lines logged while drawing (any thread) wait for the next frame.
        const std::lock_guard lock(_mutex);
        _drawCopy.assign(_queueText.begin(), _queueText.end());
    }
    _shown.clear();
    for (const LogEntry& entry : _drawCopy) {
        if (static_cast<int>(entry.level) >= _shownLevel &&
            ContainsIgnoringCase(entry.text, _filter)) {
            _shown.push_back(&entry);
        }
    }

    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::PushStyleColor(ImGuiCol_WindowBg, ToImGui(_colorBackground));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 0.0f);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    const bool open =
        ImGui::Begin("In-app log", nullptr,
                     ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                         ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    ImGui::PopStyleVar(2);
    ImGui::PopStyleColor();
    if (open) {
        ImGui::SetNextItemWidth(200.0f);
        ImGui::InputTextWithHint("##filter", "filter", _filter, sizeof _filter);
        ImGui::SameLine();
        ImGui::SetNextItemWidth(160.0f);
        ImGui::Combo("##level", &_shownLevel, kLevelNames, IM_ARRAYSIZE(kLevelNames));
        ImGui::SameLine();
        if (ImGui::Button("Copy")) {
            std::string all;
            for (const LogEntry* entry : _shown) {
                all += FormatEntry(*entry) + "\n";
            }
            ImGui::SetClipboardText(all.c_str());
        }
        ImGui::SameLine();
        ImGui::TextDisabled("%d of %d lines", static_cast<int>(_shown.size()),
                            static_cast<int>(_drawCopy.size()));

        ImGui::BeginChild("lines");
        if (_drawCopy.empty()) {
            ImGui::TextDisabled("No lines yet: the loaders' addresses and sources and the "
                                "application's warnings and errors appear here.");
        }
        for (const LogEntry* entry : _shown) {
            const glm::vec4 colour =
                entry->level == engine::LogLevel::Error     ? glm::vec4(1.0f, 0.45f, 0.4f, 1.0f)
                : entry->level == engine::LogLevel::Warning ? glm::vec4(1.0f, 0.85f, 0.35f, 1.0f)
                                                            : _colorText;
            ImGui::PushStyleColor(ImGuiCol_Text, ToImGui(colour));
            ImGui::TextUnformatted(FormatEntry(*entry).c_str());
            ImGui::PopStyleColor();
        }
        // Follow new lines while the view is at the bottom; scrolling up stops following.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) {
            ImGui::SetScrollHereY(1.0f);
        }
        ImGui::EndChild();
    }
    ImGui::End();
}

} // namespace Brenvik::BUtilities::Logging
