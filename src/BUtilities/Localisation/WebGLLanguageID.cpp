#include "BUtilities/Localisation/WebGLLanguageID.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// Writes the browser's language into the buffer, quoted as the page's bridge hands texts over;
// returns its length in bytes, 0 without a page.
// clang-format off
EM_JS(int, zelvar_host_language_id, (char* buffer, int size), {
    if (typeof document === 'undefined' || typeof navigator === 'undefined' || !navigator.language) {
        return 0;
    }
    var text = JSON.stringify(String(navigator.language));
    stringToUTF8(text, buffer, size);
    return Math.min(lengthBytesUTF8(text), size - 1);
});
// clang-format on
#endif

namespace Brenvik::BUtilities::Localisation {

std::string WebGLLanguageID::AskHostPage() {
    if (HostLanguageQuery) {
        return HostLanguageQuery();
    }
#ifdef __EMSCRIPTEN__
    char buffer[256] = {};
    const int length = zelvar_host_language_id(buffer, static_cast<int>(sizeof buffer));
    if (length > 0) {
        return std::string(buffer, static_cast<std::size_t>(length));
    }
#endif
    return {};
}

std::string WebGLLanguageID::CleanLanguageID(std::string raw) {
    if (!raw.empty() && raw.front() == '"') {
        raw.erase(0, 1);
    }
    if (!raw.empty() && raw.back() == '"') {
        raw.pop_back();
    }
    std::string clean;
    clean.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '"') {
            clean += '"';
            ++i;
        } else {
            clean += raw[i];
        }
    }
    return clean;
}

void WebGLLanguageID::RequestLanguageID() {
    const std::string raw = AskHostPage();
    engine::log::info("[WebGLLanguageID.RequestLanguageID] raw languageID: " + raw);
    const std::string clean = CleanLanguageID(raw);
    engine::log::info("[WebGLLanguageID.RequestLanguageID] clean languageID: " + clean);
    if (clean.empty()) {
        return;
    }
    if (LocalisationManager* manager = LocalisationManager::Instance()) {
        manager->SetPreferredLanguage(clean);
    }
}

} // namespace Brenvik::BUtilities::Localisation
