// libFuzzer target for XML reading: parsing, walking the element views, reading a language
// record and checking language files must never crash, leak or misreport a position, whatever
// the input.

#include "BUtilities/Localisation/LanguageFileCheck.h"
#include "BUtilities/Localisation/XMLLocalisation.h"
#include "FuzzSupport.h"
#include "engine/xml/XmlDocument.h"
#include "engine/xml/XmlRecord.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using fuzzsupport::check;

int lineCount(std::string_view text) {
    int lines = 1;
    for (char c : text) {
        lines += c == '\n' ? 1 : 0;
    }
    return lines;
}

// Visits every element without recursion, reading everything a caller could read.
void walk(const engine::xml::XmlDocument& document, int maxLine) {
    std::vector<engine::xml::XmlElement> pending{document.root()};
    std::size_t visited = 0;
    while (!pending.empty()) {
        const engine::xml::XmlElement element = pending.back();
        pending.pop_back();
        check(static_cast<bool>(element));
        check(!element.name().empty());
        const engine::xml::XmlPosition position = document.positionOf(element);
        check(position.line >= 1 && position.line <= maxLine && position.column >= 1);
        (void)element.text();
        (void)element.attribute("id");
        (void)element.hasAttribute("name");
        (void)element.childText("code");
        for (const engine::xml::XmlElement& child : element.children()) {
            pending.push_back(child);
        }
        ++visited;
    }
    check(visited >= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const engine::xml::XmlDocument document = engine::xml::XmlDocument::parse(text);
    if (document.ok()) {
        check(static_cast<bool>(document.root()));
        walk(document, lineCount(text));
    } else {
        const engine::xml::XmlError& error = document.error();
        check(!error.reason.empty());
        check(!document.root());
        if (error.errorClass == engine::xml::XmlErrorClass::Invalid) {
            check(error.line >= 1 && error.line <= lineCount(text) && error.column >= 1);
        }
    }

    using Brenvik::BUtilities::Localisation::XMLLocalisation::XMLLocalisationLanguage;
    auto record = engine::xml::readXmlRecord(document, XMLLocalisationLanguage::XmlFormat());
    check(record.ok() == (document.ok() && document.root().name() == "XMLLocalisationLanguage"));
    if (record.ok()) {
        record.record->ApplySpecialChars();
    }

    using namespace Brenvik::BUtilities::Localisation;
    const std::vector<LanguageFileText> files = {
        {"input", std::string(text)},
        {"reference", "<XMLLocalisationLanguage id=\"en\"><LanguageItems>"
                      "<LanguageItem id=\"A\">a</LanguageItem></LanguageItems>"
                      "</XMLLocalisationLanguage>"}};
    for (const LanguageFileProblem& problem : CheckLanguageFiles(files)) {
        check(!problem.message.empty());
        (void)problem.describe();
    }
    return 0;
}
