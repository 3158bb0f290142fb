#include "TempFolder.h"
#include "engine/xml/XmlDocument.h"
#include "engine/xml/XmlRecord.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine::xml;

namespace {

struct Entry {
    std::string key;
    std::string value;
};
struct Shelf {
    std::string label;
    std::string owner;
    std::string note;
    std::vector<Entry> entries;
};

XmlRecordFormat<Shelf> shelfFormat() {
    const auto entry =
        XmlRecordFormat<Entry>("Entry").attribute("key", &Entry::key).text(&Entry::value);
    return XmlRecordFormat<Shelf>("Shelf")
        .attribute("label", &Shelf::label)
        .attribute("owner", &Shelf::owner)
        .childText("Note", &Shelf::note)
        .list("Entries", &Shelf::entries, entry);
}

} // namespace

TEST(XmlRecord, ReadsAttributesRepeatedChildrenAndContentInDocumentOrder) {
    const auto result = readXmlRecord(std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<Shelf label="north" extra="ignored">
  <Note>first &amp; only</Note>
  <Entries>
    <Entry key="b">two</Entry>
    <Other key="x">skipped</Other>
    <Entry key="a"><![CDATA[<one>]]> and more</Entry>
    <Entry>no key</Entry>
    <Entry key="empty"/>
  </Entries>
</Shelf>)"),
                                      shelfFormat());
    ASSERT_TRUE(result.ok()) << result.error.describe();
    const Shelf& shelf = *result.record;
    EXPECT_EQ(shelf.label, "north");
    EXPECT_EQ(shelf.owner, ""); // missing attribute
    EXPECT_EQ(shelf.note, "first & only");
    ASSERT_EQ(shelf.entries.size(), 4u);
    EXPECT_EQ(shelf.entries[0].key, "b");
    EXPECT_EQ(shelf.entries[0].value, "two");
    EXPECT_EQ(shelf.entries[1].value, "<one> and more");
    EXPECT_EQ(shelf.entries[2].key, "");
    EXPECT_EQ(shelf.entries[3].value, "");
}

TEST(XmlRecord, ByteOrderMarkAndLineEndsAreHandled) {
    const auto result = readXmlRecord(
        std::string("\xEF\xBB\xBF<Shelf label=\"x\"><Note>a\r\nb</Note></Shelf>"), shelfFormat());
    ASSERT_TRUE(result.ok()) << result.error.describe();
    EXPECT_EQ(result.record->label, "x");
    EXPECT_EQ(result.record->note, "a\nb");
}

TEST(XmlRecord, MissingListAndEmptyRootGiveEmptyValues) {
    const auto result = readXmlRecord(std::string("<Shelf/>"), shelfFormat());
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result.record->entries.empty());
    EXPECT_EQ(result.record->note, "");
}

TEST(XmlRecord, AnotherRootElementDoesNotMatch) {
    const auto result = readXmlRecord(std::string("<Cupboard label=\"x\"/>"), shelfFormat());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error.errorClass, XmlErrorClass::Invalid);
    EXPECT_EQ(result.error.line, 0);
    EXPECT_NE(result.error.reason.find("<Cupboard>"), std::string::npos);
    EXPECT_NE(result.error.reason.find("<Shelf>"), std::string::npos);
}

TEST(XmlDocument, MalformedTextsReportLineAndColumn) {
    struct Case {
        std::string text;
        int line;
        int column;
    };
    const std::vector<Case> cases = {
        {"", 1, 1},
        {"<Shelf>\n  <Note>x</Nope>\n</Shelf>", 2, 0}, // mismatched end tag on line 2
        {"<Shelf>\n<Note>", 2, 0},                     // truncated
        {"<Shelf a=\"1\" a=\"2\"/>", 1, 0},            // duplicate attribute
        {"<a/><b/>", 1, 5},                            // two roots
        {"<Shelf>\n\xC3\xA4\xFF</Shelf>", 2, 2},       // invalid UTF-8 after an umlaut
        {std::string("<Shelf>\0</Shelf>", 16), 1, 8},  // NUL character
        {"plain text, not a document", 1, 0},
    };
    for (const Case& c : cases) {
        const XmlDocument document = XmlDocument::parse(c.text);
        ASSERT_FALSE(document.ok()) << c.text;
        const XmlError& error = document.error();
        EXPECT_EQ(error.errorClass, XmlErrorClass::Invalid) << c.text;
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(error.line, c.line) << c.text << ": " << error.describe();
        if (c.column > 0) {
            EXPECT_EQ(error.column, c.column) << c.text << ": " << error.describe();
        } else {
            EXPECT_GE(error.column, 1) << c.text;
        }
        EXPECT_NE(error.describe().find("line " + std::to_string(c.line)), std::string::npos);
        EXPECT_FALSE(document.root());
    }
}

TEST(XmlDocument, InputThatCannotBeOpenedIsItsOwnClass) {
    TempFolder temp;
    const XmlDocument missing = XmlDocument::parseFile(temp.file("absent.xml"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().errorClass, XmlErrorClass::CannotOpen);
    EXPECT_NE(missing.error().reason.find("absent.xml"), std::string::npos);

    const std::string huge(MaxDocumentBytes + 1, ' ');
    const XmlDocument tooLarge = XmlDocument::parse(huge);
    ASSERT_FALSE(tooLarge.ok());
    EXPECT_EQ(tooLarge.error().errorClass, XmlErrorClass::CannotOpen);

    temp.write("shelf.xml", "<Shelf label=\"from file\"/>");
    const XmlDocument fromFile = XmlDocument::parseFile(temp.file("shelf.xml"));
    ASSERT_TRUE(fromFile.ok());
    EXPECT_EQ(fromFile.root().attribute("label"), "from file");
}

TEST(XmlDocument, DomReadsRootNameAndNamedChildren) {
    const XmlDocument document = XmlDocument::parse(
        "<error><code>404</code><message>Not <b>here</b> now</message><code>2</code></error>");
    ASSERT_TRUE(document.ok());
    const XmlElement root = document.root();
    EXPECT_EQ(root.name(), "error");
    EXPECT_EQ(root.childText("code"), "404"); // the first one
    EXPECT_EQ(root.childText("message"), "Not  now");
    EXPECT_EQ(root.childText("absent"), "");
    EXPECT_EQ(root.children("code").size(), 2u);
    EXPECT_EQ(root.children().size(), 3u);
    EXPECT_FALSE(root.child("absent"));
    EXPECT_FALSE(root.child("absent").child("deeper"));
    EXPECT_FALSE(root.hasAttribute("x"));
}

TEST(XmlDocument, DoctypeIsSkippedAndEntitiesAreNotExpanded) {
    const XmlDocument document =
        XmlDocument::parse("<!DOCTYPE r [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                           "<r>&b;</r>");
    ASSERT_TRUE(document.ok()) << document.error().describe();
    EXPECT_EQ(document.root().text(), "&b;");
}

TEST(XmlDocument, DeepNestingParsesWithoutRecursion) {
    std::string text;
    for (int i = 0; i < 100000; ++i) {
        text += "<d>";
    }
    for (int i = 0; i < 100000; ++i) {
        text += "</d>";
    }
    const XmlDocument document = XmlDocument::parse(text);
    ASSERT_TRUE(document.ok()) << document.error().describe();
    EXPECT_EQ(document.root().name(), "d");
}

TEST(XmlDocument, CharactersXmlForbidsAreRefusedWrittenOrReferenced) {
    struct Case {
        std::string text;
        int line;
        int column;
        std::string reason; // a part of the reason
    };
    const std::vector<Case> refused = {
        {"<r>\n a&#0;</r>", 2, 3, "'&#0;' names U+0000"},
        {"<r a=\"&#x0;\"/>", 1, 7, "U+0000"},
        {"<r>&#1;</r>", 1, 4, "U+0001"},
        {"<r>&#xFFFE;</r>", 1, 4, "U+FFFE"},
        {"<r>&#xD800;</r>", 1, 4, "U+D800"},
        {"<r>&#1114112;</r>", 1, 4, "above U+10FFFF"},
        {"<r>&#4294967306;</r>", 1, 4, "above U+10FFFF"}, // would wrap around to a line feed
        {"<r>&#;</r>", 1, 4, "malformed"},
        {"<r>&#x;</r>", 1, 4, "malformed"},
        {"<r>&#12a;</r>", 1, 4, "malformed"},
        {"<r>\xC3\xA4\x01</r>", 1, 5, "U+0001"},       // a written control character
        {"<r>\xEF\xBF\xBF</r>", 1, 4, "U+FFFF"},       // a written non-character
        {"<r><![CDATA[x]]>&#0;</r>", 1, 17, "U+0000"}, // after a CDATA section
    };
    for (const Case& c : refused) {
        const XmlDocument document = XmlDocument::parse(c.text);
        ASSERT_FALSE(document.ok()) << c.text;
        EXPECT_EQ(document.error().errorClass, XmlErrorClass::Invalid);
        EXPECT_EQ(document.error().line, c.line) << c.text << ": " << document.error().describe();
        EXPECT_EQ(document.error().column, c.column)
            << c.text << ": " << document.error().describe();
        EXPECT_NE(document.error().reason.find(c.reason), std::string::npos)
            << c.text << ": " << document.error().describe();
    }

    // Allowed references resolve; text that only looks like one outside content stays as it is.
    const XmlDocument allowed = XmlDocument::parse(
        "<!DOCTYPE r [<!ENTITY e \"&#0;\"><!-- ] > &#0; -->]>"
        "<r a=\"&#9;&#x41;\"><?pi &#0;?><!-- &#0; --><![CDATA[&#0;]]>&#x1F600;&#10;</r>");
    ASSERT_TRUE(allowed.ok()) << allowed.error().describe();
    EXPECT_EQ(allowed.root().attribute("a"), "\tA");
    EXPECT_EQ(allowed.root().text(), "&#0;\xF0\x9F\x98\x80\n");
}

TEST(XmlDocument, FindingEveryPositionTakesLinearWork) {
    // The same items on separate lines and all on one line; the work per lookup stays the same
    // when the document grows tenfold.
    auto document = [](int items, const char* separator) {
        std::string text = "<r>";
        for (int i = 0; i < items; ++i) {
            text += "<item id=\"" + std::to_string(i) + "\">\xC3\xA4</item>" + separator;
        }
        return text + "</r>";
    };
    for (const char* separator : {"\n", ""}) {
        std::size_t work[2] = {0, 0};
        const int sizes[2] = {500, 5000};
        for (int k = 0; k < 2; ++k) {
            const std::string text = document(sizes[k], separator);
            const XmlDocument parsed = XmlDocument::parse(text);
            ASSERT_TRUE(parsed.ok());
            const std::vector<XmlElement> items = parsed.root().children("item");
            ASSERT_EQ(items.size(), static_cast<std::size_t>(sizes[k]));
            for (const XmlElement& item : items) {
                (void)parsed.positionOf(item);
            }
            work[k] = parsed.positionWork();
            // The last item, counted by hand: characters before it on its line, plus one.
            const std::size_t start = text.rfind("<item");
            const std::size_t lineStart = text.rfind('\n', start);
            const std::string before =
                text.substr(lineStart == std::string::npos ? 0 : lineStart + 1,
                            start - (lineStart == std::string::npos ? 0 : lineStart + 1));
            int column = 1;
            for (unsigned char c : before) {
                column += (c & 0xC0) != 0x80 ? 1 : 0;
            }
            const XmlPosition last = parsed.positionOf(items.back());
            EXPECT_EQ(last.line, *separator ? sizes[k] : 1);
            EXPECT_EQ(last.column, column);
        }
        EXPECT_LE(work[1], 12 * work[0]) << "separator '" << separator << "': " << work[0]
                                         << " bytes read for 500 items, " << work[1] << " for 5000";
    }
}

TEST(XmlDocument, AFolderCannotBeOpenedAndSaysSo) {
    TempFolder temp;
    temp.write("sub/x.xml", "<r/>");
    const XmlDocument folder = XmlDocument::parseFile(temp.file("sub"));
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.error().errorClass, XmlErrorClass::CannotOpen);
    EXPECT_EQ(folder.error().reason, "cannot read '" + temp.file("sub") + "': Is a directory");
}
