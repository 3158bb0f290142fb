// Compile-time reflection: enumeration tables and type names.
#include "engine/core/Enum.h"

#include "engine/core/TypeName.h"

#include <gtest/gtest.h>
#include <string>

namespace shop::catalog {
// Declared out of order, with an alias and the names spread over lines.
enum class Finish { Oak = 3, Walnut = 1, Ash = 2, Unset = 0, Natural = 3 };
// Oak stands before its alias Natural in this list, and both are 3. The order matters: the tests
// below expect 3 to read back as "Oak".
ENGINE_REFLECT_ENUM(Finish, Oak, Walnut, Ash, Unset, Natural)

struct Lamp {
    enum class Socket : unsigned char { E14 = 14, E27 = 27 };
};
ENGINE_REFLECT_ENUM(Lamp::Socket, E14, E27)

template <class T>
struct Box {};

enum class Unreflected { A };
} // namespace shop::catalog

enum GlobalFlag { GlobalOff = 0, GlobalOn = 1 };
ENGINE_REFLECT_ENUM(GlobalFlag, GlobalOff, GlobalOn)

namespace {

using shop::catalog::Finish;
using shop::catalog::Lamp;

TEST(EnumTest, EntriesAreSortedByValueWithTrimmedNames) {
    std::string listed;
    for (const auto& entry : engine::enumEntries<Finish>()) {
        listed +=
            std::string(entry.name) + "=" + std::to_string(static_cast<int>(entry.value)) + " ";
    }
    // The entries come by value, not as declared, and none is dropped: Oak and Natural tie at 3
    // and keep the order of their declaration.
    EXPECT_EQ(listed, "Unset=0 Walnut=1 Ash=2 Oak=3 Natural=3 ");
}

TEST(EnumTest, NamesAndValuesConvertBothWays) {
    EXPECT_EQ(engine::enumName(Finish::Ash), "Ash");
    EXPECT_EQ(engine::enumName(Finish::Natural), "Oak") << "an alias reads as its first name";
    // A scoped enumeration has a fixed underlying type, so the cast to 77 is well defined. A value
    // without an enumerator gives an empty name, not an error.
    EXPECT_EQ(engine::enumName(static_cast<Finish>(77)), "");
    // Oak and Natural are the same value, so this lookup shows that the alias is still found by
    // its own name.
    EXPECT_EQ(engine::enumFromName<Finish>("Natural"), Finish::Oak);
    EXPECT_EQ(engine::enumFromName<Finish>("Walnut"), Finish::Walnut);
    EXPECT_EQ(engine::enumFromName<Finish>("walnut"), std::nullopt) << "names are exact";
    EXPECT_EQ(engine::enumFromName<Finish>(""), std::nullopt);

    EXPECT_EQ(engine::enumName(Lamp::Socket::E27), "E27") << "nested in a class";
    EXPECT_EQ(engine::enumFromName<GlobalFlag>("GlobalOn"), GlobalOn) << "global namespace";
}

TEST(EnumTest, OnlyReflectedEnumerationsQualify) {
    static_assert(engine::ReflectedEnum<Finish>);
    static_assert(engine::ReflectedEnum<Lamp::Socket>);
    static_assert(engine::ReflectedEnum<GlobalFlag>);
    // These checks run in the compiler: a type that qualifies wrongly stops the build.
    static_assert(!engine::ReflectedEnum<shop::catalog::Unreflected>);
    static_assert(!engine::ReflectedEnum<int>);
}

TEST(TypeNameTest, NamesInEveryForm) {
    EXPECT_EQ(engine::qualifiedTypeName<shop::catalog::Lamp>(), "shop::catalog::Lamp");
    EXPECT_EQ(engine::dottedTypeName<shop::catalog::Lamp>(), "shop.catalog.Lamp");
    EXPECT_EQ(engine::shortTypeName<shop::catalog::Lamp>(), "Lamp");
    EXPECT_EQ(engine::shortTypeName<Lamp::Socket>(), "Socket");
    // Only the qualifier of the outer name goes. Cutting at the last "::" would leave "Lamp>".
    EXPECT_EQ(engine::shortTypeName<shop::catalog::Box<shop::catalog::Lamp>>(),
              "Box<shop::catalog::Lamp>");
    EXPECT_EQ(engine::shortTypeName<GlobalFlag>(), "GlobalFlag");
    EXPECT_EQ(engine::qualifiedTypeName<int>(), "int");
    // Inside a static_assert the name must be a constant expression, which the runtime checks
    // above do not prove.
    static_assert(engine::shortTypeName<shop::catalog::Lamp>() == "Lamp");
}

} // namespace
