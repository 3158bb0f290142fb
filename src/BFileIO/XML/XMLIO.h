#pragma once
// Reads records from XML texts, logging every failure and returning none instead.
//
// The record type names its own format: static const engine::xml::XmlRecordFormat<T>& XmlFormat().
// Texts from the web may start with a byte-order mark and may be a server error document
// (<error><code/><message/></error>), which is reported and never taken as data.

#include "engine/xml/XmlDocument.h"
#include "engine/xml/XmlRecord.h"

#include <optional>
#include <string_view>

namespace Brenvik::BFileIO::XML {

namespace detail {
// Logs a reading failure with the message of its error class.
void LogReadFailure(const engine::xml::XmlError& error);
// Logs a server error document; false when the document is not one.
bool ReportErrorDocument(const engine::xml::XmlDocument& document);
std::string_view StripByteOrderMark(std::string_view text);
} // namespace detail

template <class T>
class XMLIO {
public:
    static std::optional<T> ReadXMLFromString(std::string_view xmlContent) {
        return read(engine::xml::XmlDocument::parse(xmlContent));
    }

    static std::optional<T> ReadXMLFromDownloadHandlerText(std::string_view text) {
        const engine::xml::XmlDocument document =
            engine::xml::XmlDocument::parse(detail::StripByteOrderMark(text));
        // An error document is reported here and then fails the record check like any other
        // document of the wrong kind.
        detail::ReportErrorDocument(document);
        return read(document);
    }

private:
    static std::optional<T> read(const engine::xml::XmlDocument& document) {
        auto result = engine::xml::readXmlRecord(document, T::XmlFormat());
        if (!result.ok()) {
            detail::LogReadFailure(result.error);
            return std::nullopt;
        }
        return std::move(result.record);
    }
};

} // namespace Brenvik::BFileIO::XML
