#include "BFileIO/XML/XMLIO.h"

#include "engine/core/Log.h"

#include <string>

namespace Brenvik::BFileIO::XML::detail {

void LogReadFailure(const engine::xml::XmlError& error) {
    if (error.errorClass == engine::xml::XmlErrorClass::CannotOpen) {
        engine::log::error("ReadXMLFromString -> xmlReader Exception: " + error.describe());
    } else {
        engine::log::error("ReadXMLFromString -> Exception: " + error.describe());
    }
}

bool ReportErrorDocument(const engine::xml::XmlDocument& document) {
    const engine::xml::XmlElement root = document.root();
    if (!root || root.name() != "error") {
        return false;
    }
    engine::log::error("document.DocumentElement.Name == error " + root.childText("code") + " " +
                       root.childText("message"));
    return true;
}

std::string_view StripByteOrderMark(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) {
        text.remove_prefix(bom.size());
    }
    return text;
}

} // namespace Brenvik::BFileIO::XML::detail
