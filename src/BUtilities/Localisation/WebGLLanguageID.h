#pragma once
// Asks the host web page for the browser's language and makes it the preferred language.
// Without a host page (native builds, tests under node) the answer is empty and nothing happens.

#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace Brenvik::BUtilities::Localisation {

class WebGLLanguageID : public engine::Component {
public:
    const char* typeName() const override { return "WebGLLanguageID"; }

    void RequestLanguageID();

    // The host page's answer, raw (it may come quoted). Replaceable, for the host page bridge and
    // for tests; by default it asks the page in web builds and answers nothing elsewhere.
    static inline std::function<std::string()> HostLanguageQuery;
    static std::string AskHostPage();

    // Removes the quotes around the answer and unescapes \" pairs.
    static std::string CleanLanguageID(std::string raw);

protected:
    void onStart() override { RequestLanguageID(); }
};

} // namespace Brenvik::BUtilities::Localisation
