#pragma once
// Reading a document into a plain record, described by a format: the root element's name, which
// attributes and which character content go into which text member, and which repeated child
// elements become a list of nested records.
//
//     struct Item { std::string id, text; };
//     struct Book { std::string title; std::vector<Item> items; };
//
//     const auto itemFormat = XmlRecordFormat<Item>("Item")
//         .attribute("id", &Item::id).text(&Item::text);
//     const auto bookFormat = XmlRecordFormat<Book>("Book")
//         .attribute("title", &Book::title)
//         .list("Items", &Book::items, itemFormat);   // <Book><Items><Item/>...</Items></Book>
//
//     XmlRecordResult<Book> result = readXmlRecord(text, bookFormat);
//
// Missing attributes, child elements and content leave their members empty; elements and
// attributes the format does not name are ignored. A document whose root element has another
// name does not match the format (an Invalid error, as a malformed document is).

#include "engine/xml/XmlDocument.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::xml {

template <class Record>
class XmlRecordFormat {
public:
    explicit XmlRecordFormat(std::string elementName) : m_elementName(std::move(elementName)) {}

    const std::string& elementName() const { return m_elementName; }

    // The value of the element's attribute.
    XmlRecordFormat& attribute(std::string name, std::string Record::*member) {
        m_readers.push_back(
            [name = std::move(name), member](const XmlElement& element, Record& record) {
                record.*member = std::string(element.attribute(name));
            });
        return *this;
    }
    // The element's own character content.
    XmlRecordFormat& text(std::string Record::*member) {
        m_readers.push_back([member](const XmlElement& element, Record& record) {
            record.*member = element.text();
        });
        return *this;
    }
    // The character content of the first child element with the name.
    XmlRecordFormat& childText(std::string name, std::string Record::*member) {
        m_readers.push_back(
            [name = std::move(name), member](const XmlElement& element, Record& record) {
                record.*member = element.childText(name);
            });
        return *this;
    }
    // Every child element named by the item format, in document order, inside the first child
    // element named listElement; with an empty listElement, directly inside this element.
    template <class Item>
    XmlRecordFormat& list(std::string listElement, std::vector<Item> Record::*member,
                          XmlRecordFormat<Item> itemFormat) {
        m_readers.push_back([listElement = std::move(listElement), member,
                             itemFormat = std::move(itemFormat)](const XmlElement& element,
                                                                 Record& record) {
            const XmlElement container = listElement.empty() ? element : element.child(listElement);
            auto& items = record.*member;
            items.clear();
            for (const XmlElement& child : container.children(itemFormat.elementName())) {
                items.push_back(itemFormat.readElement(child));
            }
        });
        return *this;
    }

    // Reads an element that is known to have the format's name.
    Record readElement(const XmlElement& element) const {
        Record record{};
        for (const auto& reader : m_readers) {
            reader(element, record);
        }
        return record;
    }

private:
    std::string m_elementName;
    std::vector<std::function<void(const XmlElement&, Record&)>> m_readers;
};

// A record read from a document, or the error that prevented it.
template <class Record>
struct XmlRecordResult {
    std::optional<Record> record;
    XmlError error; // meaningful when record is empty

    bool ok() const { return record.has_value(); }
};

namespace detail {
XmlError rootMismatch(const XmlElement& root, std::string_view expected);
}

// Reads a record from a parsed document.
template <class Record>
XmlRecordResult<Record> readXmlRecord(const XmlDocument& document,
                                      const XmlRecordFormat<Record>& format) {
    XmlRecordResult<Record> result;
    if (!document.ok()) {
        result.error = document.error();
        return result;
    }
    const XmlElement root = document.root();
    if (root.name() != format.elementName()) {
        result.error = detail::rootMismatch(root, format.elementName());
        return result;
    }
    result.record = format.readElement(root);
    return result;
}

// Parses a document text and reads a record from it.
template <class Record>
XmlRecordResult<Record> readXmlRecord(std::string_view text,
                                      const XmlRecordFormat<Record>& format) {
    return readXmlRecord(XmlDocument::parse(text), format);
}

} // namespace engine::xml
