/*
 * Pins the draws and state of a new generator, including ranges 0, 1 and -1.
 */
#include "render/random_generator.h"

#include <gtest/gtest.h>

using velto::RandomGenerator;

TEST(RandomGenerator, KnownSequenceFromZero)
{
    RandomGenerator g;
    std::vector<int> drawn;
    for (int k = 0; k < 5; ++k) drawn.push_back(g.Random(100));
    EXPECT_EQ(drawn, (std::vector<int>{0, 3, 86, 20, 27}));
    EXPECT_EQ(g.randomState, 1172187917u);
}

TEST(RandomGenerator, ZeroOneAndNegativeRanges)
{
    RandomGenerator g;
    EXPECT_EQ(g.Random(0), 0);
    EXPECT_EQ(g.randomState, 1u);
    // The state is now 134775814; times 4294967295, divided by 2^32 and rounded down, gives
    // 134775813.
    EXPECT_EQ(g.Random(-1), 134775813);
    EXPECT_EQ(g.randomState, 134775814u);
    for (int k = 0; k < 100; ++k) EXPECT_EQ(g.Random(1), 0);
}
