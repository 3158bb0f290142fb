#include "engine/xml/XmlDocument.h"

#include "engine/xml/XmlRecord.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <new>
#include <pugixml.hpp>
#include <sstream>

namespace engine::xml {

namespace {

// The offset of an element's opening "<" (the parser records where its name starts).
std::size_t elementOffset(const pugi::xml_node element) {
    const std::ptrdiff_t nameOffset = element.offset_debug();
    return nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0;
}

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Line and column (1-based, columns in characters) of a byte offset into the text.
void locate(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// The offset of the first byte that makes the text invalid UTF-8 or is a NUL character (which
// XML forbids and the parser would take for the end of the text); npos when there is none.
std::size_t findInvalidByte(std::string_view text, std::string& reason) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (lead == 0) {
                reason = "NUL character";
                return i;
            }
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t codePoint = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            reason = "invalid UTF-8";
            return i;
        }
        if (text.size() - i < static_cast<std::size_t>(length)) {
            reason = "invalid UTF-8";
            return i;
        }
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                reason = "invalid UTF-8";
                return i;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const bool overlong =
            (length == 3 && codePoint < 0x800) || (length == 4 && codePoint < 0x10000);
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) {
            reason = "invalid UTF-8";
            return i;
        }
        i += static_cast<std::size_t>(length);
    }
    return std::string_view::npos;
}

XmlError invalidAt(std::string_view text, std::size_t offset, std::string reason) {
    XmlError error;
    error.errorClass = XmlErrorClass::Invalid;
    error.reason = std::move(reason);
    locate(text, offset, error.line, error.column);
    return error;
}

XmlError cannotOpen(std::string reason) {
    XmlError error;
    error.errorClass = XmlErrorClass::CannotOpen;
    error.reason = std::move(reason);
    return error;
}

pugi::xml_node node(pugi::xml_node_struct* raw) {
    return pugi::xml_node(raw);
}

bool hasDuplicateAttribute(const pugi::xml_node element) {
    std::vector<std::string_view> names;
    for (const pugi::xml_attribute attribute : element.attributes()) {
        names.emplace_back(attribute.name());
    }
    if (names.size() < 2) {
        return false;
    }
    std::sort(names.begin(), names.end());
    return std::adjacent_find(names.begin(), names.end()) != names.end();
}

// The first element, in document order, that repeats an attribute name (which XML forbids and
// the parser does not check); an empty node when there is none. Walks without recursion, as
// documents may nest deeply.
pugi::xml_node findDuplicateAttribute(const pugi::xml_node root) {
    pugi::xml_node current = root;
    while (current) {
        if (current.type() == pugi::node_element && hasDuplicateAttribute(current)) {
            return current;
        }
        if (pugi::xml_node first = current.first_child()) {
            current = first;
            continue;
        }
        while (current && current != root && !current.next_sibling()) {
            current = current.parent();
        }
        if (!current || current == root) {
            break;
        }
        current = current.next_sibling();
    }
    return {};
}

} // namespace

std::string XmlError::describe() const {
    if (line <= 0) {
        return reason;
    }
    return reason + " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
}

std::string_view XmlElement::name() const {
    return m_node ? std::string_view(node(m_node).name()) : std::string_view();
}

bool XmlElement::hasAttribute(std::string_view name) const {
    if (!m_node) {
        return false;
    }
    for (const pugi::xml_attribute attribute : node(m_node).attributes()) {
        if (name == attribute.name()) {
            return true;
        }
    }
    return false;
}

std::string_view XmlElement::attribute(std::string_view name) const {
    if (!m_node) {
        return {};
    }
    for (const pugi::xml_attribute attribute : node(m_node).attributes()) {
        if (name == attribute.name()) {
            return attribute.value();
        }
    }
    return {};
}

XmlElement XmlElement::child(std::string_view name) const {
    if (!m_node) {
        return {};
    }
    for (const pugi::xml_node child : node(m_node).children()) {
        if (child.type() == pugi::node_element && name == child.name()) {
            return XmlElement(child.internal_object());
        }
    }
    return {};
}

std::vector<XmlElement> XmlElement::children() const {
    std::vector<XmlElement> result;
    if (m_node) {
        for (const pugi::xml_node child : node(m_node).children()) {
            if (child.type() == pugi::node_element) {
                result.push_back(XmlElement(child.internal_object()));
            }
        }
    }
    return result;
}

std::vector<XmlElement> XmlElement::children(std::string_view name) const {
    std::vector<XmlElement> result;
    if (m_node) {
        for (const pugi::xml_node child : node(m_node).children()) {
            if (child.type() == pugi::node_element && name == child.name()) {
                result.push_back(XmlElement(child.internal_object()));
            }
        }
    }
    return result;
}

std::string XmlElement::text() const {
    std::string result;
    if (m_node) {
        for (const pugi::xml_node child : node(m_node).children()) {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
                result += child.value();
            }
        }
    }
    return result;
}

struct XmlDocument::Impl {
    pugi::xml_document document;
    std::string text; // as parsed, for positions
};

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;
XmlDocument::XmlDocument(XmlDocument&&) noexcept = default;
XmlDocument& XmlDocument::operator=(XmlDocument&&) noexcept = default;

XmlElement XmlDocument::root() const {
    if (!m_ok || !m_impl) {
        return {};
    }
    return XmlElement(m_impl->document.document_element().internal_object());
}

XmlPosition XmlDocument::positionOf(const XmlElement& element) const {
    XmlPosition position;
    if (!m_ok || !m_impl || !element) {
        return position;
    }
    locate(m_impl->text, elementOffset(node(element.m_node)), position.line, position.column);
    return position;
}

XmlDocument XmlDocument::parse(std::string_view text) {
    XmlDocument result;
    if (text.size() > MaxDocumentBytes) {
        result.m_error = cannotOpen("the text is larger than " +
                                    std::to_string(MaxDocumentBytes / (1024 * 1024)) + " MiB");
        return result;
    }
    if (text.substr(0, Utf8Bom.size()) == Utf8Bom) {
        text.remove_prefix(Utf8Bom.size());
    }
    std::string invalidReason;
    if (const std::size_t bad = findInvalidByte(text, invalidReason);
        bad != std::string_view::npos) {
        result.m_error = invalidAt(text, bad, invalidReason);
        return result;
    }
    try {
        result.m_impl = std::make_unique<Impl>();
        result.m_impl->text = std::string(text);
        pugi::xml_document& document = result.m_impl->document;
        const pugi::xml_parse_result parsed = document.load_buffer(
            text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
        if (parsed.status == pugi::status_out_of_memory) {
            result.m_error = cannotOpen("out of memory while reading the text");
            return result;
        }
        if (!parsed) {
            const auto offset = parsed.offset > 0 ? static_cast<std::size_t>(parsed.offset) : 0;
            result.m_error = invalidAt(text, offset, parsed.description());
            return result;
        }
        // A document has exactly one root element.
        int roots = 0;
        for (const pugi::xml_node child : document.children()) {
            if (child.type() == pugi::node_element && ++roots == 2) {
                result.m_error =
                    invalidAt(text, elementOffset(child), "more than one root element");
                return result;
            }
        }
        if (const pugi::xml_node repeated = findDuplicateAttribute(document.document_element())) {
            const std::ptrdiff_t offset = repeated.offset_debug();
            result.m_error =
                invalidAt(text, offset > 0 ? static_cast<std::size_t>(offset) : 0,
                          "an attribute is repeated in <" + std::string(repeated.name()) + ">");
            return result;
        }
    } catch (const std::bad_alloc&) {
        result.m_error = cannotOpen("out of memory while reading the text");
        return result;
    }
    result.m_ok = true;
    return result;
}

XmlDocument XmlDocument::parseFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        XmlDocument result;
        result.m_error = cannotOpen("cannot open '" + path + "'");
        return result;
    }
    std::ostringstream content;
    content << file.rdbuf();
    if (file.bad()) {
        XmlDocument result;
        result.m_error = cannotOpen("cannot read '" + path + "'");
        return result;
    }
    return parse(content.str());
}

namespace detail {

XmlError rootMismatch(const XmlElement& root, std::string_view expected) {
    XmlError error;
    error.errorClass = XmlErrorClass::Invalid;
    error.reason = "the root element is <" + std::string(root.name()) + ">, expected <" +
                   std::string(expected) + ">";
    return error;
}

} // namespace detail

} // namespace engine::xml
