/*
 * Checks the small text helpers, the number parsers and formatters, the packing of version
 * strings, the Xorshift128 generator and the byte swapping. Most tests are tables of inputs with
 * expected results. Output parameters are preset to a wrong value before the call, so a function
 * that forgets to write them is noticed.
 */
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/EndianHelper.h"
#include "Runtime/Utilities/Word.h"
#include "Runtime/Utilities/Xorshift128.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

TEST(Word, CaseAndComparison)
{
    EXPECT_EQ(ToLower('Q'), 'q');
    EXPECT_EQ(ToUpper('q'), 'Q');
    // '[' comes directly after 'Z' in ASCII, so a range check that is off by one would change it.
    EXPECT_EQ(ToLower('['), '[');
    // A byte outside ASCII stays as it is.
    EXPECT_EQ(ToUpper('\xE4'), '\xE4');
    EXPECT_EQ(ToLowerString("MainData 3.5"), "maindata 3.5");
    EXPECT_EQ(CompareCaseInsensitive("Level", "lEVEL"), 0);
    // The result is the difference of the first characters that differ, here -1, not just a sign.
    EXPECT_EQ(CompareCaseInsensitive("abc", "abd"), 'c' - 'd');
    EXPECT_LT(CompareCaseInsensitive("ab", "abc"), 0);
    EXPECT_GT(CompareCaseInsensitive("abc", "AB"), 0);
    EXPECT_TRUE(BeginsWith("sharedassets0.assets", "shared"));
    EXPECT_FALSE(BeginsWith("shared", "sharedassets"));
    EXPECT_TRUE(BeginsWith("x", ""));
}

TEST(Word, ReplaceAll)
{
    struct Row
    {
        const char* text;
        const char* find;
        const char* replacement;
        size_t start;
        const char* expected;
    };
    // With start 2 the dot at index 1 is skipped and the one at index 3 replaced. An empty search
    // text changes nothing; it would match at every position.
    const Row rows[] = {
        {"a.b.c", ".", "/", 0, "a/b/c"},
        {"aaa", "a", "aa", 0, "aaaaaa"}, // searching on after the replacement
        {"x--y--z", "--", "", 0, "xyz"},
        {"a.b.c", ".", "/", 2, "a.b/c"},
        {"abc", "", "X", 0, "abc"},
    };
    for (const Row& row : rows)
    {
        std::string text = row.text;
        ReplaceAll(text, row.find, row.replacement, row.start);
        EXPECT_EQ(text, row.expected) << row.text << " '" << row.find << "'";
    }
}

TEST(Word, FormattingAndParsing)
{
    EXPECT_EQ(FormatString("%s %d", "level", 3), "level 3");
    const std::string longText(20000, 'x');
    // Longer output is cut at 10239 characters, not refused.
    EXPECT_EQ(FormatString("%s", longText.c_str()).size(), 10239u);
    EXPECT_EQ(FormatDecimalInt(-42), "-42");
    // Leading blanks are skipped, and parsing stops at the first character that is no digit.
    EXPECT_EQ(ParseDecimalInt("  123abc"), 123);
    EXPECT_EQ(ConcatStrings("Data/", "Managed"), "Data/Managed");

    std::thread([] {
        // The temporary memory is set up per thread, so a new thread has to do this before it
        // formats a TempString. The inner block destroys the string before ThreadCleanup takes the
        // memory away.
        GetMemoryManager().ThreadInitialize(MemoryManager::kThreadTempSize);
        {
            const TempString text = FormatStringTemp("%d bytes", 512);
            EXPECT_EQ(std::string(text.c_str()), "512 bytes");
        }
        GetMemoryManager().ThreadCleanup();
    }).join();

    struct Row
    {
        const char* text;
        float value;
        int length;
    };
    // The length counts the characters used, including a sign and a trailing dot. Exponents are
    // not read: "1e5" gives 1 and stops after one character. For "abc" the length 0 tells that
    // there was no number at all.
    const Row rows[] = {
        {"12.5", 12.5f, 4}, {"-0.25x", -0.25f, 5}, {"+7", 7.0f, 2},    {"3.", 3.0f, 2},
        {"1e5", 1.0f, 1},   {".5", 0.5f, 2},       {"abc", 0.0f, 0}, {"0.1", 0.1f, 3},
    };
    for (const Row& row : rows)
    {
        int length = -1;
        EXPECT_FLOAT_EQ(SimpleStringToFloat(row.text, &length), row.value) << row.text;
        EXPECT_EQ(length, row.length) << row.text;
    }
}

TEST(Word, StatementsAndArrayNames)
{
    // The semicolons are at 1 and 5. The first call also skips the line break and stops at 4, the
    // second at 6. The third finds no semicolon, returns false and leaves the position at the end,
    // 7.
    const std::string text = "a;\r\nb;c";
    size_t position = 0;
    EXPECT_TRUE(SkipToNextStatement(text, position));
    EXPECT_EQ(position, 4u);
    EXPECT_TRUE(SkipToNextStatement(text, position));
    EXPECT_EQ(position, 6u);
    EXPECT_FALSE(SkipToNextStatement(text, position));
    EXPECT_EQ(position, text.size());

    struct Row
    {
        const char* name;
        int count;
        bool result;
        bool endsWithIndex;
    };
    // A name counts as an array if it ends in "[0]" with something before it, or if the count is
    // above 1. The flag reports the suffix alone, so "_Color" with count 4 gives true and false.
    const Row rows[] = {
        {"_Lights[0]", 1, true, true}, {"_Color", 1, false, false}, {"_Color", 4, true, false},
        {"[0]", 1, false, false},      {"a[0]", 0, true, true},     {"a[1]", 1, false, false},
    };
    for (const Row& row : rows)
    {
        bool ends = !row.endsWithIndex;
        EXPECT_EQ(IsArrayName(row.name, int(std::strlen(row.name)), row.count, &ends), row.result) << row.name;
        EXPECT_EQ(ends, row.endsWithIndex) << row.name;
    }
}

TEST(Word, VersionNumbers)
{
    struct Row
    {
        const char* text;
        uint32_t number;
    };
    // Read as hex digits: two for the major number, one each for minor, patch and release letter,
    // three for the build. The letters d, a, b and f become 2, 4, 6 and 8, so plain integer
    // comparison sorts releases. A missing letter counts as f, an unknown one gives 0. Build
    // digits are copied as written: a12 ends in 012, not 00C.
    const Row rows[] = {
        {"3.5.6f4", 0x03568004u}, {"3.5.6", 0x03568000u}, {"3.5.6a12", 0x03564012u}, {"3.5.6b3", 0x03566003u},
        {"4.0.0d1", 0x04002001u}, {"10.2.1f100", 0x10218100u}, {"", 0u},          {"3.5.6x4", 0x03560004u},
        {"3", 0x03008000u},
    };
    for (const Row& row : rows)
        EXPECT_EQ(VersionStringToNumber(row.text), row.number) << row.text;
    EXPECT_EQ(VersionStringToNumber("19.1") >> 24, 1u) << "a 9 is never a second major digit";
    EXPECT_LT(VersionStringToNumber("3.4.0f1"), VersionStringToNumber("3.5.6f4"));
    EXPECT_LT(VersionStringToNumber("3.5.6b3"), VersionStringToNumber("3.5.6f1"));
}

TEST(Xorshift128, SeedSequenceAndRange)
{
    Xorshift128 random;
    random.SetSeed(0);
    // Each state word is the one before times 1812433253 plus 1, modulo 2^32: from 0 follow 1,
    // 1812433254 and 1900727103.
    EXPECT_EQ(random.x, 0u);
    EXPECT_EQ(random.y, 1u);
    EXPECT_EQ(random.z, 1812433254u);
    EXPECT_EQ(random.w, 1900727103u);

    // The recurrence, computed independently for a few steps.
    uint32_t x = 5, y = 5u * 1812433253u + 1u, z = 5u * 88293849u + 1812433254u, w = 5u * 1790253981u + 1900727103u;
    // The starting values above are the same chain multiplied out for seed 5; unsigned arithmetic
    // wraps as intended.
    random.SetSeed(5);
    for (int i = 0; i < 8; ++i)
    {
        // t has to be taken from x before the words move down, because the next line overwrites x.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        EXPECT_EQ(random.Next(), w) << "step " << i;
    }
    for (int i = 0; i < 1000; ++i)
    {
        const float f = random.RangeFloat(-2.0f, 3.0f);
        // The small margin lets the lower end itself pass despite rounding. ASSERT stops at the
        // first bad draw instead of reporting up to 1000.
        ASSERT_GT(f, -2.0f - 1e-6f);
        ASSERT_LE(f, 3.0f);
    }
}

TEST(EndianHelper, SwapsBytesInPlace)
{
    uint32_t value = 0x11223344u;
    SwapEndianBytes(value);
    EXPECT_EQ(value, 0x44332211u);
    // Swapping twice restores the value.
    SwapEndianBytes(value);
    EXPECT_EQ(value, 0x11223344u);
    // The width follows the argument's type: a 16-bit value exchanges its two bytes.
    uint16_t half = 0xABCD;
    SwapEndianBytes(half);
    EXPECT_EQ(half, 0xCDAB);
}
