/*
 * Checks an index that maps text addresses to integer values by address alone. It accepts distinct
 * addresses up to its capacity and refuses the next one. Lookups fail for addresses never added,
 * for an address one byte inside an added text, and for null. Adding an address that is already
 * present overwrites its value without using a slot, and null is refused as a key. The texts sit
 * 16 bytes apart in one aligned array, so their addresses share their low bits.
 */
#include "engine/ParameterIdIndex.h"

#include <gtest/gtest.h>

#include <array>

using quorvane::ParameterIdIndex;

namespace
{
// Texts sixteen bytes apart, as small strings allocated one after another
// lie: their low address bits are alike.
alignas (16) std::array<char, 16 * (ParameterIdIndex::capacity + 8)> texts {};

const void* text (int i) { return texts.data() + 16 * i; }
} // namespace

TEST (ParameterIdIndex, FindsEveryTextUpToCapacityAndNothingElse)
{
    ParameterIdIndex index;
    for (int i = 0; i < ParameterIdIndex::capacity; ++i)
        ASSERT_TRUE (index.add (text (i), 1000 + i)) << i;
    EXPECT_FALSE (index.add (text (ParameterIdIndex::capacity), 7)) << "full";

    for (int i = 0; i < ParameterIdIndex::capacity; ++i)
        EXPECT_EQ (index.find (text (i)), 1000 + i) << i;
    for (int i = ParameterIdIndex::capacity; i < ParameterIdIndex::capacity + 8; ++i)
        EXPECT_EQ (index.find (text (i)), -1) << i;
    EXPECT_EQ (index.find (texts.data() + 1), -1) << "inside a text";
    EXPECT_EQ (index.find (nullptr), -1);
}

TEST (ParameterIdIndex, AddingATextAgainReplacesItsIndexWithoutTakingRoom)
{
    ParameterIdIndex index;
    EXPECT_FALSE (index.add (nullptr, 3));
    for (int round = 0; round < 3; ++round)
        for (int i = 0; i < ParameterIdIndex::capacity; ++i)
            ASSERT_TRUE (index.add (text (i), round * 1000 + i)) << round << ":" << i;
    for (int i = 0; i < ParameterIdIndex::capacity; ++i)
        EXPECT_EQ (index.find (text (i)), 2000 + i) << i;
}
