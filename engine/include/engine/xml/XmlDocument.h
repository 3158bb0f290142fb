#pragma once
// Reading XML documents: a parsed document with read-only element views.
//
//     engine::xml::XmlDocument document = engine::xml::XmlDocument::parse(text);
//     if (!document.ok()) { engine::log::error(document.error().describe()); return; }
//     engine::xml::XmlElement root = document.root();
//     std::string code = root.child("code").text();
//
// Input is UTF-8; a leading byte-order mark is skipped. Documents are checked for well-formed
// structure, valid UTF-8 and characters XML allows, written or as character references
// ("&#0;" is refused); DTDs are skipped and never expanded, so a document cannot grow itself.
// Reading takes time linear in the text and never throws: failures come back as an XmlError.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
struct xml_node_struct;
}

namespace engine::xml {

// The two ways reading can fail.
enum class XmlErrorClass {
    // The input could not be opened for reading: a file that cannot be read, or a text larger
    // than the reader accepts.
    CannotOpen,
    // The input was read but is not a well-formed document, or does not have the structure that
    // the caller asked for.
    Invalid,
};

struct XmlError {
    XmlErrorClass errorClass = XmlErrorClass::Invalid;
    std::string reason; // what went wrong, without position
    // Where a malformed document goes wrong, 1-based, in characters; 0 when the error has no
    // position (a structure mismatch, an input that cannot be opened).
    int line = 0;
    int column = 0;

    // The reason with its position: "unexpected end of data (line 3, column 7)".
    std::string describe() const;
};

struct XmlPosition {
    int line = 0;
    int column = 0;
};

// Documents larger than this are refused as CannotOpen.
inline constexpr std::size_t MaxDocumentBytes = 64u * 1024u * 1024u;

// A view of one element of a parsed document. Valid while its document lives. A default (or
// missing) element reads as empty: no name, no attributes, no children, empty text.
class XmlElement {
public:
    XmlElement() = default;

    explicit operator bool() const { return m_node != nullptr; }
    std::string_view name() const;

    bool hasAttribute(std::string_view name) const;
    // The attribute's value; empty when there is no such attribute.
    std::string_view attribute(std::string_view name) const;

    // The first child element with the name; an empty element when there is none.
    XmlElement child(std::string_view name) const;
    // Child elements in document order: all of them, or those with the name.
    std::vector<XmlElement> children() const;
    std::vector<XmlElement> children(std::string_view name) const;

    // The character content directly inside the element (text and CDATA sections, joined in
    // document order, entities resolved, line ends normalised to "\n"); empty when there is none.
    std::string text() const;
    // The text of the first child element with the name; empty when there is none.
    std::string childText(std::string_view name) const { return child(name).text(); }

private:
    friend class XmlDocument;
    explicit XmlElement(pugi::xml_node_struct* node) : m_node(node) {}
    pugi::xml_node_struct* m_node = nullptr;
};

// A parsed document, or the error that stopped parsing.
class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(XmlDocument&&) noexcept;
    XmlDocument& operator=(XmlDocument&&) noexcept;

    static XmlDocument parse(std::string_view text);
    // Reads and parses a file; a file that cannot be read (a folder, say) is a CannotOpen error
    // with the file system's reason: "cannot read 'a.xml': Is a directory".
    static XmlDocument parseFile(const std::string& path);

    bool ok() const { return m_ok; }
    const XmlError& error() const { return m_error; }
    // The root element; empty when parsing failed.
    XmlElement root() const;
    // Where an element of this document starts (its "<"), 1-based, columns in characters;
    // 0 and 0 for an empty element. Each lookup reads at most a few hundred bytes of the text,
    // so finding every element's position takes time linear in the document.
    XmlPosition positionOf(const XmlElement& element) const;
    // The bytes positionOf has read so far, for tests and benchmarks of its cost.
    std::size_t positionWork() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    XmlError m_error;
    bool m_ok = false;
};

} // namespace engine::xml
