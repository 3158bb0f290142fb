/*
 * Converts UI text to lower or upper case through the localisation helpers; lower wins when both
 * flags are set.
 */
#include "ui/UIConfigurationPanelItem.h"

#include "BUtilities/Localisation/UILocalisedText.h"

namespace Brenvik::UI {

std::string ApplyCase(const std::string& text, bool lowerCase, bool upperCase) {
    if (lowerCase) {
        return BUtilities::Localisation::LocalisedLower(text);
    }
    if (upperCase) {
        return BUtilities::Localisation::LocalisedUpper(text);
    }
    return text;
}

} // namespace Brenvik::UI
