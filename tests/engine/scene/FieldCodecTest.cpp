// Field codecs and tables: every supported kind read and written through a scene file, the errors
// they give (with file and JSON path), and readFields for plain records.

#include "SceneTestSupport.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/SceneFile.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace scenetest;

namespace {

// One object (id 1, "holder") carrying a Lamp (id 2) with the given fields and a Recorder (id 3),
// and an empty object (id 4).
std::string lampScene(const std::string& fields) {
    // The fields text is pasted in unchanged, so it must be a complete JSON object. The fixed ids
    // serve the reference errors below: 3 is a component of another type, 4 an object without a
    // Lamp, and 99 belongs to nothing.
    return R"({"objects": [{"id": 1, "name": "holder", "components": [
                  {"type": "Lamp", "id": 2, "fields": )" +
           fields + R"(},
                  {"type": "Recorder", "id": 3}]},
               {"id": 4, "name": "empty"}]})";
}

// Reads one Lamp from scene text into a world of its own. The registry is declared before the
// world and so is destroyed after it.
struct LampFixture {
    std::unique_ptr<ComponentRegistry> registry = makeRegistry();
    World world;
    Lamp* lamp = nullptr;
    SceneReadResult result;

    explicit LampFixture(const std::string& fields) {
        result = readSceneText(world, world.activeScene(), lampScene(fields), "test.scene.json",
                               *registry);
        // When the read yields no root, lamp stays null; tests must check it before they call
        // written(), which dereferences it.
        if (!result.roots.empty()) {
            lamp = result.roots.front()->getComponent<Lamp>();
        }
    }
    JsonTree written() {
        WriteContext context;
        return registry->find<Lamp>()->writeFields(*lamp, context);
    }
};

JsonTree json(const char* text) {
    return JsonTree::parse(text);
}

TEST(FieldCodec, ReadsAndWritesEveryKind) {
    struct Case {
        const char* field;
        const char* input;
        const char* written;
    };
    // Input and output differ where a field takes several notations but writes one. A colour may
    // be hex text: in "#00ff0033" the last pair is 0x33 = 51, and 51 / 255 = 0.2. A tilt given as
    // four quaternion numbers comes back as three Euler degrees. Enum value 4 is written by its
    // name, while 6 matches no single name and stays a number.
    const Case cases[] = {
        {"on", "true", "true"},
        {"count", "-3", "-3"},
        {"count", "3.0", "3"},
        {"intensity", "0.1", "0.1"},
        {"intensity", "2", "2.0"},
        {"exposure", "0.25", "0.25"},
        {"label", "\"desk\"", "\"desk\""},
        {"size", "[1, 2]", "[1.0, 2.0]"},
        {"offset", "[1, 2.5, -3]", "[1.0, 2.5, -3.0]"},
        {"tint", "[0.5, 0.25, 0, 1]", "[0.5, 0.25, 0.0, 1.0]"},
        {"tint", "\"#FF0000\"", "[1.0, 0.0, 0.0, 1.0]"},
        {"tint", "\"#00ff0033\"", "[0.0, 1.0, 0.0, 0.2]"},
        {"tilt", "[0, 0, 0, 1]", "[0.0, 0.0, 0.0]"},
        {"kind", "\"Floor\"", "\"Floor\""},
        {"kind", "4", "\"Pendant\""},
        {"kind", "6", "6"}, // a mix of flags has no name
        {"steps", "[1, 2, 3]", "[1, 2, 3]"},
        {"steps", "[]", "[]"},
        {"names", "[\"a\", \"b\"]", "[\"a\", \"b\"]"},
        {"shade", "{\"width\": 2}", "{\"width\": 2.0, \"fabric\": \"linen\"}"},
        {"spareShades", "[{\"fabric\": \"silk\"}]", "[{\"width\": 1.0, \"fabric\": \"silk\"}]"},
        {"anchor", "null", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.input);
        CapturingLogSink log;
        // Only one field is given, and a nested record may be partial too: {"width": 2} for shade
        // is written back with the default fabric "linen".
        LampFixture fixture("{\"" + std::string(c.field) + "\": " + c.input + "}");
        ASSERT_NE(fixture.lamp, nullptr);
        EXPECT_EQ(log.count(LogLevel::Error), 0) << log.dump();
        EXPECT_EQ(fixture.written()[c.field], json(c.written));
    }
}

TEST(FieldCodec, ErrorsNameFileAndPathAndKeepTheDefault) {
    struct Case {
        const char* fields;
        const char* place; // after "objects[0].components[0].fields."
        const char* cause;
    };
    // The causes separate cases that look alike. 2.5 is not a whole number, while 3000000000 is
    // one but lies above 2147483647, the largest 32-bit int. Reference 99 names nothing, while 4
    // and 3 exist but are of the wrong type. In lists the path carries the index, so chain[1] is
    // blamed and not the valid chain[0].
    const Case cases[] = {
        {R"({"on": 1})", "on", "expected true or false, got number 1"},
        {R"({"count": "3"})", "count", "expected a whole number, got string \"3\""},
        {R"({"count": 2.5})", "count", "expected a whole number"},
        {R"({"count": 3000000000})", "count", "the number 3000000000 is out of range"},
        {R"({"intensity": "bright"})", "intensity", "expected a number"},
        {R"({"label": 7})", "label", "expected a string"},
        {R"({"size": [1]})", "size", "expected an array of 2 numbers"},
        {R"({"offset": [1, "x", 3]})", "offset[1]", "expected a number"},
        {R"({"tint": "#GG0000"})", "tint", "expected a colour"},
        {R"({"tilt": [0, 0, 0, 0]})", "tilt", "a rotation [x, y, z, w] must not be all zeros"},
        {R"({"tilt": "up"})", "tilt", "expected Euler degrees"},
        {R"({"kind": "Ceiling"})", "kind",
         "unknown LampKind name 'Ceiling' (known: Desk, Floor, Pendant)"},
        {R"({"steps": [1, "two"]})", "steps[1]", "expected a whole number"},
        {R"({"shade": {"width": "wide"}})", "shade.width", "expected a number"},
        {R"({"anchor": {"ref": 99}})", "anchor", "dangling reference id '99'"},
        {R"({"anchor": 5})", "anchor", "expected a reference {\"ref\": id} or null"},
        {R"({"partner": {"ref": 4}})", "partner", "reference '4' is object 'empty', not a Lamp"},
        {R"({"partner": {"ref": 3}})", "partner",
         "reference '3' is Recorder on 'holder', not a Lamp"},
        {R"({"chain": [{"ref": 2}, {"ref": 3}]})", "chain[1]", "reference '3' is Recorder on"},
        {R"({"colour": 1})", "colour", "unknown field 'colour' for Lamp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        CapturingLogSink log;
        LampFixture fixture(c.fields);
        ASSERT_NE(fixture.lamp, nullptr);
        const std::string expected =
            std::string("test.scene.json: objects[0].components[0].fields.") + c.place + ": " +
            c.cause;
        // One mistake must give exactly one message, with no follow-up errors.
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.dump();
        EXPECT_TRUE(log.contains(LogLevel::Error, expected)) << log.dump();
        EXPECT_EQ(fixture.result.errorCount, 1u);
        // The field keeps its default value.
        Lamp defaults;
        WriteContext context;
        const JsonTree expectedFields =
            fixture.registry->find<Lamp>()->writeFields(defaults, context);
        // All fields are compared, not just the bad one. A list with one bad element is therefore
        // dropped whole: [1, "two"] must not leave the 1 in steps.
        EXPECT_EQ(fixture.written(), expectedFields);
    }
}

TEST(FieldCodec, ReferencesResolveAnywhereInTheFile) {
    CapturingLogSink log;
    auto registry = makeRegistry();
    World world;
    // Forward references, string ids, an object id standing for its component, a list.
    const char* text = R"({"objects": [
        {"name": "a", "components": [{"type": "Lamp", "fields": {
            "anchor": {"ref": "b"}, "partner": {"ref": "lampB"}, "recorder": {"ref": "b"},
            "chain": [{"ref": "lampB"}, null, {"ref": "b"}]}}]},
        {"id": "b", "name": "b", "components": [
            {"type": "Lamp", "id": "lampB"}, {"type": "Recorder"}]}]})";
    SceneReadResult result =
        readSceneText(world, world.activeScene(), text, "refs.json", *registry);
    ASSERT_TRUE(result.ok()) << log.dump();
    SceneObject& a = *result.roots[0];
    SceneObject& b = *result.roots[1];
    const Lamp& lamp = *a.getComponent<Lamp>();
    EXPECT_EQ(lamp.anchor.get(), &b);
    // The same id "b" gives the object for anchor but its Recorder for recorder: the field's type
    // decides what an object id stands for.
    EXPECT_EQ(lamp.partner.get(), b.getComponent<Lamp>());
    EXPECT_EQ(lamp.recorder.get(), b.getComponent<Recorder>());
    ASSERT_EQ(lamp.chain.size(), 3u);
    EXPECT_EQ(lamp.chain[0].get(), b.getComponent<Lamp>());
    // A null in a list keeps its place as an unset reference, so the elements after it don't
    // shift.
    EXPECT_FALSE(lamp.chain[1].wasSet());
    EXPECT_EQ(lamp.chain[2].get(), b.getComponent<Lamp>());
}

TEST(FieldCodec, FloatsAreWrittenShortest) {
    Lamp lamp;
    lamp.intensity = 0.1f;
    // As a double, 0.3f is about 0.300000012. The writer must instead pick the fewest digits that
    // read back as the same float, which for a third are the eight in 0.33333334.
    lamp.offset = {0.3f, 1.0f / 3.0f, 1e-7f};
    auto registry = makeRegistry();
    WriteContext context;
    const JsonTree fields = registry->find<Lamp>()->writeFields(lamp, context);
    EXPECT_EQ(fields["intensity"].dump(), "0.1");
    EXPECT_EQ(fields["offset"].dump(), "[0.3,0.33333334,1e-07]");
}

TEST(FieldCodec, QuaternionEulerMatchesTransform) {
    World world;
    Transform& transform = world.createObject("t").transform();
    // Covers each axis alone, angles beyond 180 degrees, and one close to 90.
    const glm::vec3 angles[] = {{0, 0, 0},  {30, 0, 0},     {0, 45, 0},
                                {0, 0, 60}, {10, 200, 300}, {89, 10, 20}};
    for (const glm::vec3& degrees : angles) {
        transform.setLocalEulerAngles(degrees);
        const glm::quat fromCodec = engine::eulerDegreesToQuat(degrees);
        // A quaternion and its negative describe the same rotation, so the dot product may be near
        // 1 or -1; abs accepts both.
        EXPECT_NEAR(std::abs(glm::dot(fromCodec, transform.localRotation())), 1.0f, 1e-5f);
        const glm::vec3 back = engine::quatToEulerDegrees(transform.localRotation());
        // Compared with what the transform reports, not with the input, because different Euler
        // triples can describe one rotation.
        const glm::vec3 expected = transform.localEulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(back[i], expected[i], 1e-3f);
        }
    }
}

// A plain record that is no component: a field table is all that readFields and writeFields need.
struct AppRecord {
    std::string _sHash = "00000000";
    std::string _sCompany = "Default Company";
    int _iBuild = 0;
    std::vector<std::string> _aTags;
};

const FieldTable<AppRecord>& appRecordTable() {
    // Built on the first call by a lambda that runs at once, then shared as a const table. The
    // order of the field() calls is also the order of the keys in written JSON.
    static const FieldTable<AppRecord> table = [] {
        FieldTable<AppRecord> t;
        t.field("_sHash", &AppRecord::_sHash)
            .field("_sCompany", &AppRecord::_sCompany)
            .field("_iBuild", &AppRecord::_iBuild)
            .field("_aTags", &AppRecord::_aTags);
        return t;
    }();
    return table;
}

TEST(ReadFields, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    AppRecord record;
    // Starts with old text to show that a successful read clears it.
    std::string error = "stale";
    // The key "_sSomethingElse" is skipped without complaint, whereas the scene reader reports an
    // unknown field as an error.
    EXPECT_TRUE(readFields(R"({"_sHash": "123", "_sSomethingElse": 5, "_aTags": ["x"]})", record,
                           appRecordTable(), &error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(record._sHash, "123");
    EXPECT_EQ(record._sCompany, "Default Company");
    EXPECT_EQ(record._aTags, std::vector<std::string>{"x"});
}

TEST(ReadFields, BadInputIsAnErrorValue) {
    struct Case {
        const char* text;
        const char* error;
        const char* hash; // what the record holds afterwards
    };
    // In the first text the "t" could still begin "true", so the error is at column 2. Empty text
    // is not taken for an empty object. In the last case _sHash is read before _iBuild fails and
    // keeps its new value "9": a failed read does not roll the record back.
    const Case cases[] = {
        {"this is not json", "not JSON: line 1, column 2: syntax error", "00000000"},
        {"", "not JSON", "00000000"},
        {"[1, 2]", "expected a JSON object, got an array of 2", "00000000"},
        {R"({"_sHash": "9", "_iBuild": "x"})", "_iBuild: expected a whole number", "9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        AppRecord record;
        std::string error;
        EXPECT_FALSE(readFields(c.text, record, appRecordTable(), &error));
        // The expected text may be just a part of the message.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(record._sHash, c.hash);
        EXPECT_EQ(record._iBuild, 0);
    }
}

TEST(ReadFields, WriteFieldsRoundTrips) {
    AppRecord record;
    record._sHash = "42";
    record._aTags = {"a", "b"};
    const JsonTree written = writeFields(record, appRecordTable());
    // Fields at their defaults are written as well, so the output does not depend on which ones
    // were changed.
    EXPECT_EQ(written.dump(),
              R"({"_sHash":"42","_sCompany":"Default Company","_iBuild":0,"_aTags":["a","b"]})");
    AppRecord copy;
    // The error argument may be left out when only the result matters.
    EXPECT_TRUE(readFields(written.dump(), copy, appRecordTable()));
    EXPECT_EQ(copy._sHash, "42");
    EXPECT_EQ(copy._aTags, record._aTags);
}

} // namespace

// A record whose fields sit in two bases, the second one not at the record's start, and behind a
// virtual table: each member is still found where it is.
struct Stamp {
    virtual ~Stamp() = default;
    std::string _sLabel = "none";
};
struct Size {
    float _fWidth = 1.0f;
    std::vector<int> _aSteps;
};
struct Shelf : Stamp, Size {
    int _iCount = 2;
};

TEST(ReadFields, MembersOfEveryBaseAreReadWrittenAndCopied) {
    FieldTable<Shelf> table;
    // The type of &Stamp::_sLabel is a pointer to a member of Stamp, not of Shelf, so the table
    // has to accept members of a base and find them within the whole record.
    table.field("_sLabel", &Stamp::_sLabel)
        .field("_fWidth", &Size::_fWidth)
        .field("_aSteps", &Size::_aSteps)
        .field("_iCount", &Shelf::_iCount)
        .field("_fWidth", &Shelf::_iCount); // taken: the first member stays
    // Five calls give four entries. Had the second "_fWidth" won, the 0.5 below would have been
    // aimed at the int _iCount.
    ASSERT_EQ(table.size(), 4u);

    Shelf shelf;
    std::string error;
    ASSERT_TRUE(readFields(R"({"_sLabel": "oak", "_fWidth": 0.5, "_aSteps": [1, 2], "_iCount": 7})",
                           shelf, table, &error))
        << error;
    EXPECT_EQ(shelf._sLabel, "oak");
    EXPECT_EQ(shelf._fWidth, 0.5f);
    EXPECT_EQ(shelf._aSteps, (std::vector<int>{1, 2}));
    EXPECT_EQ(shelf._iCount, 7);
    EXPECT_EQ(writeFields(shelf, table).dump(),
              R"({"_sLabel":"oak","_fWidth":0.5,"_aSteps":[1,2],"_iCount":7})");

    Shelf copy;
    CopyContext context;
    // Copying goes through the same table entries as reading and writing, so it must find the
    // members of both bases too.
    table.copy(shelf, copy, context);
    EXPECT_EQ(copy._sLabel, "oak");
    EXPECT_EQ(copy._aSteps, (std::vector<int>{1, 2}));
    EXPECT_EQ(copy._iCount, 7);
}
