// The insertion-ordered map: the same answers with and without its hash index (below and above
// kIndexFrom entries), for every kind of key, and lookups whose cost does not grow with the map.

#include "Zelvar/SKU/InsertionOrderedMap.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace Brenvik::Zelvar;

namespace {

// A text key that counts how often it is compared.
struct CountingKey {
    std::string text;
    static inline std::size_t comparisons = 0;
    operator std::string_view() const { return text; }
    friend bool operator==(const CountingKey& a, const CountingKey& b) {
        ++comparisons;
        return a.text == b.text;
    }
};

enum class Colour { Red, Green, Blue };

std::string Key(std::size_t k) {
    return "group" + std::to_string(k);
}

TEST(InsertionOrderedMap, FindsTheFirstEntryOfAKeyAndKeepsTheOrderAtEverySize) {
    for (const std::size_t size : {std::size_t{3}, InsertionOrderedMap<int>::kIndexFrom - 1,
                                   InsertionOrderedMap<int>::kIndexFrom, std::size_t{1000}}) {
        SCOPED_TRACE(size);
        InsertionOrderedMap<int> map;
        for (std::size_t k = 0; k < size; ++k) {
            map.Set(Key(k), static_cast<int>(k));
        }
        // Appending a key that is there: lookups still find the earlier entry, which Set
        // replaces in place.
        map.Append(Key(1), -1);
        map.Set(Key(1), 100);
        map.Set("late", 7);
        ASSERT_EQ(map.Count(), size + 2);
        EXPECT_EQ(*map.Find(Key(1)), 100);
        EXPECT_EQ(*map.Find(std::string_view("late")), 7);
        EXPECT_EQ(map.PositionOf("late"), size + 1);
        EXPECT_EQ(map.PositionOf(Key(size - 1).c_str()), size - 1);
        EXPECT_EQ(map.Find("absent"), nullptr);
        EXPECT_EQ(map.PositionOf("absent"), map.Count());
        // The hint answers for its own position only.
        EXPECT_EQ(*map.Find(Key(0), 0), 0);
        EXPECT_EQ(*map.Find(Key(0), 5), 0);
        std::vector<std::string> order;
        for (const auto& [key, value] : map) {
            order.push_back(key);
        }
        EXPECT_EQ(order.front(), Key(0));
        EXPECT_EQ(order[size], Key(1)) << "the appended twin keeps its own place";
        EXPECT_EQ(order.back(), "late");

        // A copy answers alike and goes its own way; a cleared map starts small again.
        InsertionOrderedMap<int> copy = map;
        copy.Set("only in the copy", 1);
        EXPECT_EQ(*copy.Find(Key(size - 1)), static_cast<int>(size - 1));
        EXPECT_EQ(map.Find("only in the copy"), nullptr);
        EXPECT_FALSE(copy == map);
        copy.Clear();
        copy.Set("x", 1);
        EXPECT_EQ(*copy.Find("x"), 1);
        EXPECT_EQ(copy.Find(Key(0)), nullptr);
    }
}

TEST(InsertionOrderedMap, HashesPointersSharedPointersAndEnumerationsByIdentity) {
    std::vector<std::unique_ptr<int>> objects;
    InsertionOrderedMap<std::size_t, const int*> byPointer;
    InsertionOrderedMap<std::size_t, std::shared_ptr<int>> byShared;
    std::vector<std::shared_ptr<int>> shared;
    for (std::size_t k = 0; k < 40; ++k) {
        objects.push_back(std::make_unique<int>(7)); // equal values, distinct objects
        shared.push_back(std::make_shared<int>(7));
        byPointer.Set(objects.back().get(), k);
        byShared.Set(shared.back(), k);
    }
    int* mutablePointer = objects[33].get();
    EXPECT_EQ(*byPointer.Find(mutablePointer), 33u);
    EXPECT_EQ(*byShared.Find(shared[21]), 21u);
    EXPECT_EQ(byShared.Find(std::make_shared<int>(7)), nullptr);

    InsertionOrderedMap<int, Colour> byColour;
    byColour.Set(Colour::Blue, 1);
    byColour.Set(Colour::Red, 2);
    EXPECT_EQ(*byColour.Find(Colour::Red), 2);
    EXPECT_EQ(byColour.Find(Colour::Green), nullptr);
}

// Each lookup of a large map compares about one key, so ten times the entries take about ten
// times the comparisons; a linear search would take a hundred times.
TEST(InsertionOrderedMap, LookupsInALargeMapCompareAHandfulOfKeys) {
    const auto comparisonsFor = [](std::size_t size) {
        InsertionOrderedMap<std::size_t, CountingKey> map;
        CountingKey::comparisons = 0;
        for (std::size_t k = 0; k < size; ++k) {
            map.Set(CountingKey{Key(k)}, k);
        }
        for (std::size_t k = 0; k < size; ++k) {
            EXPECT_EQ(*map.Find(CountingKey{Key(k)}), k);
            EXPECT_EQ(map.Find(CountingKey{Key(k) + "x"}), nullptr);
        }
        return CountingKey::comparisons;
    };
    const std::size_t small = comparisonsFor(2000);
    const std::size_t large = comparisonsFor(20000);
    EXPECT_LT(large, 4 * 20000u) << "comparisons per entry stay a handful";
    EXPECT_LT(large, 15 * small);
}

} // namespace
