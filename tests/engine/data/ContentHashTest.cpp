// Content hashes: the text form and its parse.

#include "engine/data/ContentHash.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(ContentHash, TextRoundTrips) {
    ContentHash hash = ContentHash::of(std::string_view("table.glb contents"));
    std::string text = hash.toText();
    ASSERT_EQ(text.size(), 32u);
    EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(ContentHash::parse(text), hash);
    EXPECT_EQ(ContentHash::parse("00000000000000010000000000000002"), (ContentHash{1, 2}));
    EXPECT_EQ(ContentHash::parse("FFFFFFFFFFFFFFFF000000000000000A"), (ContentHash{~0ull, 10}));
    EXPECT_NE(ContentHash::of(std::string_view("a")), ContentHash::of(std::string_view("b")));
}

TEST(ContentHash, ParseRefusesAnythingButThirtyTwoHexDigits) {
    for (const char* text :
         {"", "0123", "0000000000000000000000000000000", "000000000000000000000000000000000",
          "0000000000000000000000000000000g", " 0000000000000000000000000000000",
          "-0000000000000000000000000000000"}) {
        EXPECT_FALSE(ContentHash::parse(text)) << '"' << text << '"';
    }
}
