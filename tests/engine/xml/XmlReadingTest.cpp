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
