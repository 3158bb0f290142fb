#include "BUtilities/Localisation/WebGLLanguageID.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <cstdlib>
#include <emscripten.h>

// The browser's language, quoted as the page's bridge hands texts over; empty without a page.
EM_JS(char*, zelvar_host_language_id, (), {
    if (typeof document == = 'undefined' || typeof navigator == = 'undefined' ||
                                                                  !navigator.language) {
        return 0;
    }
    var text = JSON.stringify(navigator.language);
    var size = lengthBytesUTF8(text) + 1;
    var buffer = _malloc(size);
    stringToUTF8(text, buffer, size);
    return buffer;
});
#endif

namespace Brenvik::BUtilities::Localisation {

std::string WebGLLanguageID::AskHostPage() {
    if (HostLanguageQuery) {
        return HostLanguageQuery();
    }
#ifdef __EMSCRIPTEN__
    if (char* answer = zelvar_host_language_id()) {
        std::string text(answer);
        std::free(answer);
        return text;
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
