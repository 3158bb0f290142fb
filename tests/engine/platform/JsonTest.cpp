#include "engine/platform/Json.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

TEST(Json, ParseErrorsGiveLineAndColumn) {
    struct Case {
        const char* text;
        int line;
        int column;
        const char* reason;
    };
    const Case cases[] = {
        {"{\"a\": 1,\n  \"b\": x}", 2, 8, "invalid literal"},
        {"{\"a\":", 1, 6, "unexpected end of input"},
        {"", 1, 1, "unexpected end of input"},
        {"[1,2]]", 1, 6, "expected end of input"},
        {"[1,\n\n 1e999]", 3, 6, "number overflow"}, // on the number
        {"{\"a\" 1}", 1, 6, "expected ':'"},
    };
    const std::string deep =
        "{\"a\": \"[[{\", \"b\":\n" + std::string(511, '[') + "{" + std::string(511, ']') + "}";
    const JsonParseResult tooDeep = parseJson(deep);
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_EQ(tooDeep.error->message, "line 2, column 512: nested deeper than 512 levels");
    EXPECT_TRUE(parseJson(std::string(512, '[') + std::string(512, ']')).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonParseResult result = parseJson(c.text);
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_EQ(result.error->column, c.column);
        const std::string prefix =
            "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ";
        EXPECT_EQ(result.error->message.rfind(prefix, 0), 0u) << result.error->message;
        EXPECT_NE(result.error->message.find(c.reason), std::string::npos) << result.error->message;
        EXPECT_TRUE(result.root().isMissing());
    }
}

TEST(Json, AcceptsByteOrderMarkAndTrailingSpace) {
    const JsonParseResult result = parseJson("\xEF\xBB\xBF{\"a\": 1}\n\n");
    ASSERT_TRUE(result.ok()) << result.error->message;
    EXPECT_EQ(result.root()["a"].text(), "1");
}

TEST(Json, MissingMembersReadAsAbsentAllTheWayDown) {
    const JsonParseResult doc =
        parseJson(R"({"list": [10, {"x": "y"}], "obj": {"k": 1}, "n": null})");
    ASSERT_TRUE(doc.ok());
    const JsonNode root = doc.root();

    const JsonNode missing = root["nothing"];
    EXPECT_TRUE(missing.isMissing());
    EXPECT_EQ(missing.count(), 0u);
    EXPECT_FALSE(missing.text());
    EXPECT_TRUE(missing["deeper"][3]["still"].isMissing());
    EXPECT_EQ(missing.members().size(), 0u);
    EXPECT_FALSE(missing.isObject() || missing.isArray() || missing.isNull());

    EXPECT_EQ(root["list"].count(), 2u);
    EXPECT_EQ(root["list"][1]["x"].text(), "y");
    EXPECT_TRUE(root["list"][2].isMissing());
    EXPECT_TRUE(root["list"]["x"].isMissing());  // a name on an array
    EXPECT_TRUE(root["list"][0][0].isMissing()); // an index on a scalar
    EXPECT_EQ(root[1]["k"].text(), "1");         // an index on an object: its members in order
    EXPECT_EQ(root["obj"].count(), 1u);
    EXPECT_EQ(root["list"][0].count(), 0u);

    EXPECT_TRUE(root["n"].exists());
    EXPECT_TRUE(root["n"].isNull());
    EXPECT_FALSE(root["n"].text());
    EXPECT_TRUE(root.has("n"));
    EXPECT_FALSE(root.has("nothing"));
}

TEST(Json, ScalarsReadAsText) {
    struct Case {
        const char* json;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {R"("abc")", "abc"},
        {R"("")", ""},
        {R"("ü \"q\"")", "ü \"q\""},
        {"12", "12"},
        {"-3", "-3"},
        {"1.5", "1.5"},
        {"0.1", "0.1"},
        {"1e2", "100.0"},
        {"18446744073709551615", "18446744073709551615"},
        {"true", "true"},
        {"false", "false"},
        {"null", std::nullopt},
        {"{}", std::nullopt},
        {"[1]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonParseResult doc = parseJson(c.json);
        ASSERT_TRUE(doc.ok());
        EXPECT_EQ(doc.root().text(), c.text);
    }
    EXPECT_EQ(JsonNode().textOr("fallback"), "fallback");
}

TEST(Json, NumbersFromNumbersOrTexts) {
    struct Case {
        const char* json;
        std::optional<double> number;
        std::optional<long long> integer;
    };
    const Case cases[] = {
        {"-12", -12.0, -12},
        {"2.5", 2.5, std::nullopt},
        {"3.0", 3.0, std::nullopt},
        {R"("12.5")", 12.5, std::nullopt},
        {R"(" 7 ")", 7.0, 7},
        {R"("+4")", 4.0, 4},
        {R"("-0.5e1")", -5.0, std::nullopt},
        {R"(".5")", 0.5, std::nullopt},
        {R"("1e3")", 1000.0, std::nullopt},
        {R"("7abc")", std::nullopt, std::nullopt},
        {R"("")", std::nullopt, std::nullopt},
        {R"("-")", std::nullopt, std::nullopt},
        {R"("+-1")", std::nullopt, std::nullopt},
        {R"("0x10")", std::nullopt, std::nullopt},
        {R"("inf")", std::nullopt, std::nullopt},
        {R"("nan")", std::nullopt, std::nullopt},
        {R"("1e999")", std::nullopt, std::nullopt},
        {R"("99999999999999999999")", 1e20, std::nullopt},
        {"9223372036854775807", 9223372036854775807.0, 9223372036854775807LL},
        {"9223372036854775808", 9223372036854775808.0, std::nullopt},
        {"true", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonParseResult doc = parseJson(c.json);
        ASSERT_TRUE(doc.ok());
        EXPECT_EQ(doc.root().number(), c.number);
        EXPECT_EQ(doc.root().integer(), c.integer);
        EXPECT_EQ(doc.root().numberOr(-1.0), c.number.value_or(-1.0));
        EXPECT_EQ(doc.root().integerOr(-1), c.integer.value_or(-1));
    }
    EXPECT_EQ(JsonNode().numberOr(4.0), 4.0);
}

// The one reader of fixed-size number arrays: package transforms, colours and texture
// transforms, and the package writer's object transforms.
TEST(Json, FloatArraysReadWholeOrNotAtAll) {
    constexpr float kHeld = -7.0f;
    struct Case {
        const char* json;
        std::size_t size;
        bool ok;
        std::vector<float> read; // when ok
    };
    const Case cases[] = {
        {"[1, 2.5, -3]", 3, true, {1.0f, 2.5f, -3.0f}},
        {"[0, 0, 0, 1]", 4, true, {0.0f, 0.0f, 0.0f, 1.0f}},
        {"[1e40, 2]", 2, true, {std::numeric_limits<float>::infinity(), 2.0f}},
        {"[]", 0, true, {}},
        // Refused: out keeps what it held, even where the first elements were numbers.
        {"[1, 2]", 3, false, {}},
        {"[1, 2, 3, 4]", 3, false, {}},
        {R"([1, "2", 3])", 3, false, {}},
        {"[1, 2, null]", 3, false, {}},
        {"[[1], 2, 3]", 3, false, {}},
        {R"({"x": 1, "y": 2})", 2, false, {}},
        {R"("1 2")", 2, false, {}},
        {"7", 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const JsonTree value = JsonTree::parse(c.json);
        std::vector<float> out(c.size, kHeld);
        EXPECT_EQ(readFloats(value, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.read : std::vector<float>(c.size, kHeld));
    }
}

TEST(Json, MembersWalkInDocumentOrder) {
    const JsonParseResult doc = parseJson(R"({"z": 1, "a": "two", "m": [3], "b": {}})");
    ASSERT_TRUE(doc.ok());
    std::vector<std::string> walked;
    for (const JsonMember member : doc.root().members()) {
        walked.push_back(std::string(member.name) + "=" +
                         member.value.textOr("#" + std::to_string(member.value.count())));
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"z=1", "a=two", "m=#1", "b=#0"}));
    EXPECT_EQ(doc.root()["m"].members().size(), 0u); // an array has no members
}

TEST(Json, TreesMatchTheLibraryReadingAndRepeatedKeysKeepTheirPlace) {
    // Nesting of every kind, and a repeated key: it stays where it first stood, with the later
    // value, as the library's own reader has it.
    const std::string text =
        R"({"b": [1, {"x": [true, null, -2, 3.5]}, []], "a": {"k": "v", "j": {}},
        "b": {"again": "later", "n": 18446744073709551615}, "c": "\u00e4\u0000"})";
    const JsonParseResult parsed = parseJson(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->message;
    EXPECT_EQ(parsed.tree, JsonTree::parse(text));
    EXPECT_EQ(parsed.tree.dump(), JsonTree::parse(text).dump());
    EXPECT_EQ(parsed.tree.begin().key(), "b");
    EXPECT_EQ(parsed.tree["b"]["again"], "later");
    EXPECT_EQ(parsed.tree.size(), 3u);

    // A large object reads whole, in document order.
    std::string large = "{";
    for (int i = 0; i < 20000; ++i) {
        large += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    }
    large += ",\"k7\":-7}";
    const JsonParseResult many = parseJson(large);
    ASSERT_TRUE(many.ok());
    ASSERT_EQ(many.tree.size(), 20000u);
    EXPECT_EQ(many.tree["k7"], -7);
    EXPECT_EQ(many.tree.items().begin().key(), "k0");
    EXPECT_EQ(many.tree.get_ref<const JsonTree::object_t&>().back().first, "k19999");
}

TEST(Json, LargeObjectsFindEveryMemberByNameInMovedCopiedAndNestedResults) {
    // Objects of this size are read through the document's key index: every name must still
    // find its own value, a repeated one the later value, a missing one nothing.
    auto object = [](int members, int tag) {
        std::string text = "{";
        for (int i = 0; i < members; ++i) {
            text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i * tag);
        }
        return text + ",\"k3\":-3}";
    };
    const std::string text = "{\"list\": [" + object(40, 1) + "," + object(300, 2) + "]," +
                             "\"top\": " + object(5, 3) + "}";
    JsonParseResult parsed = parseJson(text);
    ASSERT_TRUE(parsed.ok()) << parsed.error->message;

    auto expectReadable = [](const JsonParseResult& doc, const char* which) {
        SCOPED_TRACE(which);
        const JsonNode list = doc.root()["list"];
        for (std::size_t o = 0; o < 2; ++o) {
            const JsonNode entry = list[o];
            const int tag = static_cast<int>(o) + 1;
            for (int i = 0; i < static_cast<int>(entry.count()); ++i) {
                const std::string name = "k" + std::to_string(i);
                EXPECT_EQ(entry[name].integer(), i == 3 ? -3 : i * tag) << name;
            }
            EXPECT_TRUE(entry["k" + std::to_string(entry.count())].isMissing());
            EXPECT_TRUE(entry["list"].isMissing());
        }
        // Members reached by walking carry the index too.
        for (const JsonMember member : doc.root().members()) {
            if (member.name == "list") {
                EXPECT_EQ(member.value[1]["k299"].integer(), 598);
            }
        }
        EXPECT_EQ(doc.root()["top"]["k4"].integer(), 12);
    };
    expectReadable(parsed, "parsed");
    const JsonParseResult copy = parsed; // its own tree, read without the index
    JsonParseResult moved = std::move(parsed);
    expectReadable(moved, "moved");
    expectReadable(copy, "copied");
    JsonParseResult assigned;
    assigned = copy;
    expectReadable(assigned, "assigned");
}

TEST(Json, NotJsonIsDescribedInOneShortLine) {
    const std::string page = "<!DOCTYPE html>\n<html><head><title>Welcome</title></head><body>" +
                             std::string(500, 'x') + "</body></html>";
    struct Case {
        std::string text;
        std::string description;
    };
    const Case cases[] = {
        {page, "not JSON: starts with '<!DOCTYPE html> <html><head><title>Welcome</title></head>"
               "<bo…'"},
        {"Service Unavailable", "not JSON: starts with 'Service Unavailable'"},
        {"Größe: 5", "not JSON: starts with 'Größe: 5'"},
        {std::string("\x89PNG\r\n\x1a\n\0", 9), "not JSON: starts with '?PNG     '"},
        {"  \n\t", "not JSON: empty"},
        {"", "not JSON: empty"},
        {"{\"configurations\": [", "not JSON: line 1, column 21: "},
    };
    for (const Case& c : cases) {
        const JsonParseResult parsed = parseJson(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        const std::string described = describeNotJson(c.text, *parsed.error);
        EXPECT_EQ(described.rfind(c.description, 0), 0u) << described;
        EXPECT_EQ(described.find('\n'), std::string::npos) << described;
        if (described.find("starts with") != std::string::npos) {
            EXPECT_LE(described.size(), 100u) << described;
        }
    }
}
