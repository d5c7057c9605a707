// The colour step in vector doubles must give the extended-precision rule's
// values on every instruction set, wrapping and capping included, and leave
// only the steps it cannot settle to the rule.
#include "render/color_accumulation.h"
#include "render/colour_step.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

using namespace velto;

TEST(ColourStep, GivesTheRulesValuesOnEveryInstructionSet)
{
    const std::int32_t values[] = {INT_MIN, -1000000000, -70000, -5, 0, 1, 17, 200, 254, 255, 256, 1 << 30, INT_MAX};
    const std::int32_t fades[] = {1, 3, 80, 1000, 123457, INT_MAX};
    const std::int32_t strengths[] = {1, 33, 50, 95, 100, 250, 214748364};
    std::mt19937 dice(3);
    long pending = 0, stepped = 0;
    for (const VectorSet vectors : supportedVectorSets())
        for (const std::int32_t F : fades)
            for (const std::int32_t S : strengths) {
                PassValues v;
                v.F = F;
                v.S = S;
                v.drawn = true;
                v.Mr = values[dice() % std::size(values)];
                v.Mg = 200;
                v.Mb = values[dice() % std::size(values)];
                const ColourStep step(v, vectors);
                // Every value against distances across the band and outside it.
                const int rows = 700;
                std::vector<std::int32_t> ring(rows), red(rows), green(rows), blue(rows), open(rows);
                for (int j = 0; j < rows; ++j) {
                    ring[j] = j % 7 == 0 ? -1 : static_cast<std::int32_t>(dice() % static_cast<unsigned>(F));
                    red[j] = values[dice() % std::size(values)];
                    green[j] = j % 2 ? values[j % std::size(values)] : static_cast<std::int32_t>(dice() % 256);
                    blue[j] = values[(j / 13) % std::size(values)];
                }
                const std::vector<std::int32_t> r0 = red, g0 = green, b0 = blue;
                pending += step.apply(ring.data(), rows, red.data(), green.data(), blue.data(), open.data());
                for (int j = 0; j < rows; ++j) {
                    std::int32_t expected[3] = {r0[j], g0[j], b0[j]};
                    applyPassColour(v, ring[j], [&](int c) -> std::int32_t& { return expected[c]; });
                    if (open[j]) {
                        ASSERT_GE(ring[j], 0);
                        EXPECT_EQ(red[j], r0[j]);  // left for the rule
                        continue;
                    }
                    stepped += ring[j] >= 0;
                    ASSERT_EQ(red[j], expected[0])
                        << "F " << F << " S " << S << " value " << r0[j] << " max " << v.Mr << " distance " << ring[j];
                    ASSERT_EQ(green[j], expected[1]) << "F " << F << " S " << S << " value " << g0[j];
                    ASSERT_EQ(blue[j], expected[2]) << "F " << F << " S " << S << " value " << b0[j] << " max " << v.Mb;
                }
            }
    RecordProperty("pendingShare",
                   std::to_string(static_cast<double>(pending) / static_cast<double>(pending + stepped)));
}

// A step just under 2^31 rounds to 2^31, which no 32-bit integer holds: the
// doubles leave it to the rule instead of converting it.
TEST(ColourStep, AStepRoundingBeyondThirtyTwoBitsIsLeftToTheRule)
{
    PassValues v;
    v.F = 2;
    v.S = 300;  // strength 3, times (F - 1) / F: 1.5
    v.drawn = true;
    v.Mr = v.Mg = v.Mb = 1431655765;  // 1.5 times that is 2^31 - 0.5
    for (const VectorSet vectors : supportedVectorSets()) {
        const ColourStep step(v, vectors);
        std::int32_t ring = 1, red = 0, green = 0, blue = 0, open = 0;
        EXPECT_EQ(step.apply(&ring, 1, &red, &green, &blue, &open), 1);
        EXPECT_EQ(open, 1);
        EXPECT_EQ(red, 0);
    }
}

// Runs of rows outside the band are passed over whole: a column whose band
// points lie at the edges of those runs, or nowhere, steps as the rule does.
TEST(ColourStep, RowsOutsideTheBandKeepTheirValuesAndTheRestStepByTheRule)
{
    PassValues v;
    v.F = 40;
    v.S = 57;
    v.drawn = true;
    v.Mr = 250;
    v.Mg = 10;
    v.Mb = 128;
    const int rows = 300;
    const std::vector<std::vector<int>> inBand{{}, {0}, {63}, {64}, {63, 64, 127, 128}, {299}, {200, 201, 202}};
    for (const VectorSet vectors : supportedVectorSets()) {
        const ColourStep step(v, vectors);
        for (const std::vector<int>& points : inBand) {
            std::vector<std::int32_t> ring(rows, -1), red(rows), green(rows), blue(rows);
            for (int j = 0; j < rows; ++j) {
                ring[j] = j % 3 ? -1 : INT_MIN;
                red[j] = j % 256;
                green[j] = 255 - j % 256;
                blue[j] = 77;
            }
            for (const int j : points) ring[j] = j % v.F;
            const std::vector<std::int32_t> r0 = red, g0 = green, b0 = blue;
            step.applyWithRule(ring.data(), rows, red.data(), green.data(), blue.data());
            for (int j = 0; j < rows; ++j) {
                std::int32_t expected[3] = {r0[j], g0[j], b0[j]};
                applyPassColour(v, ring[j], [&](int c) -> std::int32_t& { return expected[c]; });
                ASSERT_EQ(red[j], expected[0]) << j;
                ASSERT_EQ(green[j], expected[1]) << j;
                ASSERT_EQ(blue[j], expected[2]) << j;
            }
        }
    }
}
