#include "BUtilities/Localisation/UILocalisedText.h"

#include "BUtilities/Localisation/LocalisationManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"

#include <array>
#include <utility>

namespace Brenvik::BUtilities::Localisation {

namespace {

// Upper and lower forms of the umlauts in UTF-8 (two bytes each, lead byte 0xC3).
constexpr std::array<std::pair<unsigned char, unsigned char>, 3> kUmlauts{{
    {0x84, 0xA4}, // Ä ä
    {0x96, 0xB6}, // Ö ö
    {0x9C, 0xBC}, // Ü ü
}};

std::string ChangeCase(std::string text, bool upper) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto& c = reinterpret_cast<unsigned char&>(text[i]);
        if (c < 0x80) {
            if (upper && c >= 'a' && c <= 'z') {
                c = static_cast<unsigned char>(c - 'a' + 'A');
            } else if (!upper && c >= 'A' && c <= 'Z') {
                c = static_cast<unsigned char>(c - 'A' + 'a');
            }
        } else if (c == 0xC3 && i + 1 < text.size()) {
            auto& next = reinterpret_cast<unsigned char&>(text[i + 1]);
            for (const auto& [big, small] : kUmlauts) {
                if (upper && next == small) {
                    next = big;
                } else if (!upper && next == big) {
                    next = small;
                }
            }
            ++i;
        }
    }
    return text;
}

std::optional<std::string> NonEmpty(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    return text;
}

} // namespace

std::string LocalisedLower(std::string text) {
    return ChangeCase(std::move(text), false);
}

std::string LocalisedUpper(std::string text) {
    return ChangeCase(std::move(text), true);
}

std::optional<std::string> UILocalisedText::TextFor(const LocalisationChangeArguments& args,
                                                    EUILocalisedTextContent kind,
                                                    const std::string& id) {
    using Kind = EUILocalisedTextContent;
    switch (kind) {
    case Kind::Text:
        return args.GetText(id);
    case Kind::TextLower:
        if (auto text = args.GetText(id)) {
            return LocalisedLower(std::move(*text));
        }
        return std::nullopt;
    case Kind::TextUpper:
        if (auto text = args.GetText(id)) {
            return LocalisedUpper(std::move(*text));
        }
        return std::nullopt;
    case Kind::LanguageID:
        return NonEmpty(args.LanguageID());
    case Kind::LanguageIDLower:
        return NonEmpty(LocalisedLower(args.LanguageID()));
    case Kind::LanguageIDUpper:
        return NonEmpty(LocalisedUpper(args.LanguageID()));
    case Kind::LanguageName:
        return NonEmpty(args.LanguageName());
    case Kind::LanguageNameLower:
        return NonEmpty(LocalisedLower(args.LanguageName()));
    case Kind::LanguageNameUpper:
        return NonEmpty(LocalisedUpper(args.LanguageName()));
    }
    return std::nullopt;
}

void UILocalisedText::HandleLanguageChanged(const LocalisationManager*,
                                            const LocalisationChangeArguments* args) {
    engine::ui::Text* widget = _uiText.get();
    if (!args || !widget) {
        return;
    }
    std::optional<std::string> text = TextFor(*args, _eContentSet, _sID);
    if (text) {
        widget->setText(std::move(*text));
    } else if (_eContentSet != EUILocalisedTextContent::Text) {
        // A missing name or id must not leave the previous language's one on screen; a missing
        // text id keeps the scene's text as its fallback.
        widget->setText(std::string());
    }
}

bool UILocalisedText::Register() {
    Unregister();
    LocalisationManager* manager = LocalisationManager::Instance();
    if (!manager) {
        return false;
    }
    _registeredWith = manager;
    _listener = manager->_onLanguageChanged.addListener(
        [this](LocalisationManager& sender, const LocalisationChangeArguments& args) {
            HandleLanguageChanged(&sender, &args);
        });
    if (const auto current = manager->GetLocalisationChangeArgumentsForCurrentLanguage()) {
        HandleLanguageChanged(manager, &*current);
    }
    return true;
}

void UILocalisedText::Unregister() {
    if (LocalisationManager* manager = _registeredWith.get()) {
        manager->_onLanguageChanged.removeListener(_listener);
    }
    _registeredWith = nullptr;
    _listener = 0;
}

void UILocalisedText::onStart() {
    if (Register()) {
        return;
    }
    engine::log::info("[UILocalisedText] No localisation manager: '" + sceneObject().name() +
                      "' keeps its text as designed.");
    // Only the transform and this component: the object exists just for the localisation.
    if (sceneObject().componentCount() <= 2) {
        world().destroy(sceneObject());
    } else {
        world().destroy(*this);
    }
}

void UILocalisedText::onDestroy() {
    Unregister();
}

} // namespace Brenvik::BUtilities::Localisation
