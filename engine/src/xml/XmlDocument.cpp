#include "engine/xml/XmlDocument.h"

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/xml/XmlRecord.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <new>
#include <pugixml.hpp>

namespace engine::xml {

namespace {

// The offset of an element's opening "<" (the parser records where its name starts).
std::size_t elementOffset(const pugi::xml_node element) {
    const std::ptrdiff_t nameOffset = element.offset_debug();
    return nameOffset > 0 ? static_cast<std::size_t>(nameOffset - 1) : 0;
}

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";

// Line and column (1-based, columns in characters) after reading text[from, to) from the given
// start; returns the number of bytes read.
std::size_t advance(std::string_view text, std::size_t from, std::size_t to, int& line,
                    int& column) {
    const std::size_t end = to < text.size() ? to : text.size();
    for (std::size_t i = from; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;
        }
    }
    return end > from ? end - from : 0;
}

// Line and column (1-based, columns in characters) of a byte offset into the text.
void locate(std::string_view text, std::size_t offset, int& line, int& column) {
    line = 1;
    column = 1;
    advance(text, 0, offset, line, column);
}

// Whether XML allows the code point in a document (its Char production): tab, line feed,
// carriage return and everything from space up, less the surrogates, U+FFFE and U+FFFF.
bool isXmlCharacter(std::uint32_t codePoint) {
    return codePoint == 0x9 || codePoint == 0xA || codePoint == 0xD ||
           (codePoint >= 0x20 && codePoint <= 0xD7FF) ||
           (codePoint >= 0xE000 && codePoint <= 0xFFFD) ||
           (codePoint >= 0x10000 && codePoint <= 0x10FFFF);
}

std::string codePointText(std::uint32_t codePoint) {
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(codePoint));
    return text;
}

// The offset of the first byte that makes the text invalid UTF-8 or starts a character XML
// forbids (a NUL, which the parser would also take for the end of the text, another control
// character, U+FFFE or U+FFFF); npos when there is none.
std::size_t findInvalidByte(std::string_view text, std::string& reason) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            if (!isXmlCharacter(lead)) {
                reason = lead == 0 ? "NUL character"
                                   : "control character " + codePointText(lead) +
                                         ", which XML does not allow";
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
        if (!isXmlCharacter(codePoint)) {
            reason = "character " + codePointText(codePoint) + ", which XML does not allow";
            return i;
        }
        i += static_cast<std::size_t>(length);
    }
    return std::string_view::npos;
}

// The end of the markup that starts at `from` and closes with `close`; the text's end when it
// does not close (the parser has accepted the text, so that does not happen).
std::size_t skipPast(std::string_view text, std::size_t from, std::string_view close) {
    const std::size_t found = text.find(close, from);
    return found == std::string_view::npos ? text.size() : found + close.size();
}

// The end of a document type declaration that starts at `from`: its closing '>' outside quotes
// and outside the internal subset, whose comments and quoted values may hold '>' and ']'.
std::size_t skipDoctype(std::string_view text, std::size_t from) {
    bool inSubset = false;
    std::size_t i = from + 2;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            i = skipPast(text, i + 1, std::string_view(&c, 1));
        } else if (inSubset && text.substr(i, 4) == "<!--") {
            i = skipPast(text, i + 4, "-->");
        } else if (inSubset && text.substr(i, 2) == "<?") {
            i = skipPast(text, i + 2, "?>");
        } else if (c == '[') {
            inSubset = true;
            ++i;
        } else if (c == ']') {
            inSubset = false;
            ++i;
        } else if (c == '>' && !inSubset) {
            return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

// Reads the character reference at text[at] ("&#...;"), which the parser would resolve without
// checking it; false with the reason when it is malformed or names a code point XML forbids.
bool checkCharacterReference(std::string_view text, std::size_t at, std::size_t& end,
                             std::string& reason) {
    std::size_t i = at + 2;
    const bool hex = i < text.size() && text[i] == 'x';
    i += hex ? 1 : 0;
    const std::size_t digitsStart = i;
    std::uint64_t value = 0;
    bool tooLarge = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            break;
        }
        value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (value > 0x10FFFF) {
            tooLarge = true;
            value = 0x110000; // stays above the range however many digits follow
        }
    }
    end = i < text.size() ? i + 1 : i;
    const std::string shown(engine::log::excerpt(text.substr(at, end - at), 40));
    if (i == digitsStart || i >= text.size() || text[i] != ';') {
        reason = "malformed character reference '" + shown + "'";
        return false;
    }
    const auto codePoint = static_cast<std::uint32_t>(value);
    if (tooLarge || !isXmlCharacter(codePoint)) {
        reason = "the character reference '" + shown + "' names " +
                 (tooLarge ? std::string("a number above U+10FFFF") : codePointText(codePoint)) +
                 ", which XML does not allow";
        return false;
    }
    return true;
}

// The offset of the first bad character reference in the content and attribute values of a
// well-formed text (comments, CDATA sections, processing instructions and the document type
// declaration hold none); npos when there is none.
std::size_t findBadCharacterReference(std::string_view text, std::string& reason) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t next = text.find_first_of("&<", i);
        if (next == std::string_view::npos) {
            break;
        }
        const std::string_view rest = text.substr(next);
        if (rest.starts_with("&#")) {
            std::size_t end = 0;
            if (!checkCharacterReference(text, next, end, reason)) {
                return next;
            }
            i = end;
        } else if (rest.starts_with("<!--")) {
            i = skipPast(text, next + 4, "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            i = skipPast(text, next + 9, "]]>");
        } else if (rest.starts_with("<?")) {
            i = skipPast(text, next + 2, "?>");
        } else if (rest.starts_with("<!")) {
            i = skipDoctype(text, next);
        } else {
            i = next + 1;
        }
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

// Finds line and column of an offset from the nearest checkpoint below it, so every lookup
// reads at most one step of the text whatever the document's size or shape (one long line too).
class PositionIndex {
public:
    void build(std::string_view text) {
        m_checkpoints.clear();
        m_checkpoints.reserve(text.size() / kStep + 1);
        int line = 1;
        int column = 1;
        for (std::size_t at = 0;; at += kStep) {
            m_checkpoints.push_back({line, column});
            if (text.size() - at <= kStep) {
                break;
            }
            advance(text, at, at + kStep, line, column);
        }
    }

    // Adds the bytes it read to work.
    XmlPosition locate(std::string_view text, std::size_t offset,
                       std::atomic<std::size_t>& work) const {
        const std::size_t checkpoint = std::min(offset / kStep, m_checkpoints.size() - 1);
        XmlPosition position = m_checkpoints[checkpoint];
        work += advance(text, checkpoint * kStep, offset, position.line, position.column);
        return position;
    }

private:
    static constexpr std::size_t kStep = 256;
    std::vector<XmlPosition> m_checkpoints;
};

struct XmlDocument::Impl {
    pugi::xml_document document;
    std::string text; // as parsed, for positions
    PositionIndex positions;
    std::atomic<std::size_t> positionWork{0};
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
    if (!m_ok || !m_impl || !element) {
        return {};
    }
    return m_impl->positions.locate(m_impl->text, elementOffset(node(element.m_node)),
                                    m_impl->positionWork);
}

std::size_t XmlDocument::positionWork() const {
    return m_impl ? m_impl->positionWork.load() : 0;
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
        std::string referenceReason;
        if (const std::size_t bad = findBadCharacterReference(text, referenceReason);
            bad != std::string_view::npos) {
            result.m_error = invalidAt(text, bad, referenceReason);
            return result;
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
    result.m_impl->positions.build(result.m_impl->text);
    result.m_ok = true;
    return result;
}

XmlDocument XmlDocument::parseFile(const std::string& path) {
    FileResult<std::string> content = files::readText(path);
    if (!content) {
        XmlDocument result;
        result.m_error = cannotOpen(std::move(content.error));
        return result;
    }
    return parse(content.value);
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
