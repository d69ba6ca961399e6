/*
 * Pins how combineColorModes folds the mode of the next colour into the mode accumulated so far,
 * first as a full table and then as named pairs whose result changes when the arguments are
 * swapped.
 */
#include "imaging/ColorManagement/ColorMode.h"

#include <gtest/gtest.h>

using ZRN::ColorMode;

// Rows: the mode accumulated so far; columns: the mode of the next colour.
TEST(ColorMode, CombinationTable) {
    // Row 0 and column 0 return the other argument, and mode 1 wins on either side. The table
    // isn't symmetric: 3 then 4 stays 3, while 4 then 3 drops to 2.
    const int expected[6][6] = {
        {0, 1, 2, 3, 4, 5},
        {1, 1, 1, 1, 1, 1},
        {2, 1, 2, 2, 2, 2},
        {3, 1, 2, 3, 3, 3},
        {4, 1, 2, 2, 4, 4},
        {5, 1, 2, 2, 4, 5},
    };
    for (int a = 0; a < 6; ++a) {
        for (int b = 0; b < 6; ++b) {
            EXPECT_EQ(expected[a][b], int(ZRN::combineColorModes(ColorMode(a), ColorMode(b))))
                << "accumulated " << a << ", next " << b;
        }
    }
}

TEST(ColorMode, CombinationDependsOnOrder) {
    EXPECT_EQ(ColorMode::BlackAndWhite, ZRN::combineColorModes(ColorMode::BlackAndWhite, ColorMode::SpotTints));
    EXPECT_EQ(ColorMode::Grayscale, ZRN::combineColorModes(ColorMode::SpotTints, ColorMode::BlackAndWhite));
    EXPECT_EQ(ColorMode::BlackAndWhite, ZRN::combineColorModes(ColorMode::BlackAndWhite, ColorMode::SpotSolid));
    EXPECT_EQ(ColorMode::Grayscale, ZRN::combineColorModes(ColorMode::SpotSolid, ColorMode::BlackAndWhite));
}
