/*
 * Runs fixed pixels through the converter and compares single entries of the shared lookup tables,
 * so that a changed coefficient or a different rounding shows up as a known number.
 */
#include "Runtime/GfxDevice/YuvConversion.h"

#include <gtest/gtest.h>

TEST(YuvConversionTest, PixelsAndTables)
{
    const struct
    {
        int y, u, v, r, g, b;
    } rows[] = {
        {0, 0, 0, 0, 135, 0},         // negative red and blue clamp to 0
        {235, 128, 128, 254, 254, 254},
        {16, 128, 128, 0, 0, 0},
        {255, 255, 255, 255, 125, 255}, // above 255 clamps
        {0, 255, 0, 0, 35, 237},
    };
    for (const auto& row : rows)
    {
        // The outputs start at 1, which no row expects, so a channel left unwritten fails.
        uint8_t r = 1, g = 1, b = 1;
        ConvertYuvPixel(uint8_t(row.y), uint8_t(row.u), uint8_t(row.v), r, g, b);
        EXPECT_EQ(int(r), row.r) << row.y << "," << row.u << "," << row.v;
        EXPECT_EQ(int(g), row.g) << row.y << "," << row.u << "," << row.v;
        EXPECT_EQ(int(b), row.b) << row.y << "," << row.u << "," << row.v;
    }
    const YuvTables& tables = GetYuvTables();
    EXPECT_EQ(&tables, &GetYuvTables()) << "built once";
    EXPECT_EQ(tables.luma[0], -19) << "shifts round down";
    EXPECT_EQ(tables.blueU[0], -258);
    EXPECT_EQ(tables.clamp[0], 0);
    // Index 384 stands for 0: 383 is -1 and gives 0, 1023 is 639 and gives 255.
    EXPECT_EQ(tables.clamp[383], 0);
    EXPECT_EQ(tables.clamp[384], 0);
    EXPECT_EQ(tables.clamp[384 + 200], 200);
    EXPECT_EQ(tables.clamp[384 + 256], 255);
    EXPECT_EQ(tables.clamp[1023], 255);
}
