// The Mazewick board's two fixed tables: the 256 colours its palette
// registers select from, and the star field shown through colour 0.
#include "Assets/Cabinets/Code/Z80Boards/MazewickTables.h"

namespace
{
// RRGGBB; index = hue x 8 + brightness, brightness in the low 3 bits.
constexpr uint32_t kColourTable[MazewickTables::kColours] = {
    0x000000, 0x242424, 0x484848, 0x6D6D6D, 0x919191, 0xB6B6B6, 0xDADADA, 0xFFFFFF,
    0x2500BB, 0x4900E0, 0x6E11FF, 0x9235FF, 0xB75AFF, 0xDB7EFF, 0xFFA3FF, 0xFFC7FF,
    0x4900B0, 0x6D00D5, 0x9201F9, 0xB625FF, 0xDA4AFF, 0xFF6EFF, 0xFF92FF, 0xFFB7FF,
    0x6A009F, 0x8E00C3, 0xB300E7, 0xD718FF, 0xFB3CFF, 0xFF61FF, 0xFF85FF, 0xFFA9FF,
    0x870087, 0xAB00AB, 0xD000D0, 0xF40EF4, 0xFF32FF, 0xFF56FF, 0xFF7BFF, 0xFF9FFF,
    0x9F006A, 0xC3008E, 0xE700B3, 0xFF07D7, 0xFF2CFB, 0xFF50FF, 0xFF74FF, 0xFF99FF,
    0xB00049, 0xD5006D, 0xF90092, 0xFF05B6, 0xFF29DA, 0xFF4DFF, 0xFF72FF, 0xFF96FF,
    0xBB0025, 0xE00049, 0xFF006E, 0xFF0692, 0xFF2AB7, 0xFF4FDB, 0xFF73FF, 0xFF98FF,
    0xBF0000, 0xE30024, 0xFF0048, 0xFF0B6D, 0xFF3091, 0xFF54B6, 0xFF79DA, 0xFF9DFF,
    0xBB0000, 0xE00000, 0xFF0023, 0xFF1447, 0xFF396C, 0xFF5D90, 0xFF82B5, 0xFFA6D9,
    0xB00000, 0xD50000, 0xF90000, 0xFF2124, 0xFF4548, 0xFF6A6C, 0xFF8E91, 0xFFB3B5,
    0x9F0000, 0xC30000, 0xE70C00, 0xFF3003, 0xFF5527, 0xFF794B, 0xFF9E70, 0xFFC294,
    0x870000, 0xAB0000, 0xD01E00, 0xF44200, 0xFF670A, 0xFF8B2E, 0xFFAF53, 0xFFD477,
    0x6A0000, 0x8E0D00, 0xB33100, 0xD75600, 0xFB7A00, 0xFF9E17, 0xFFC33B, 0xFFE75F,
    0x490000, 0x6D2100, 0x924500, 0xB66A00, 0xDA8E00, 0xFFB305, 0xFFD729, 0xFFFC4E,
    0x251100, 0x493500, 0x6E5A00, 0x927E00, 0xB7A300, 0xDBC700, 0xFFEB1E, 0xFFFF43,
    0x002500, 0x244900, 0x486D00, 0x6D9200, 0x91B600, 0xB6DB00, 0xDAFF1B, 0xFFFF3F,
    0x003700, 0x005B00, 0x238000, 0x47A400, 0x6CC900, 0x90ED00, 0xB5FF1E, 0xD9FF43,
    0x004700, 0x006C00, 0x009000, 0x24B400, 0x48D900, 0x6CFD05, 0x91FF29, 0xB5FF4E,
    0x005500, 0x007900, 0x009D00, 0x03C200, 0x27E600, 0x4BFF17, 0x70FF3B, 0x94FF5F,
    0x005F00, 0x008300, 0x00A800, 0x00CC00, 0x0AF00A, 0x2EFF2E, 0x53FF53, 0x77FF77,
    0x006500, 0x008A00, 0x00AE00, 0x00D203, 0x00F727, 0x17FF4B, 0x3BFF70, 0x5FFF94,
    0x006800, 0x008C00, 0x00B100, 0x00D524, 0x00F948, 0x05FF6C, 0x29FF91, 0x4EFFB5,
    0x006600, 0x008B00, 0x00AF23, 0x00D447, 0x00F86C, 0x00FF90, 0x1EFFB5, 0x43FFD9,
    0x006100, 0x008524, 0x00AA48, 0x00CE6D, 0x00F391, 0x00FFB6, 0x1BFFDA, 0x3FFFFE,
    0x005825, 0x007C49, 0x00A16E, 0x00C592, 0x00EAB7, 0x00FFDB, 0x1EFFFF, 0x43FFFF,
    0x004B49, 0x00706D, 0x009492, 0x00B9B6, 0x00DDDA, 0x05FFFF, 0x29FFFF, 0x4EFFFF,
    0x003C6A, 0x00608E, 0x0085B3, 0x00A9D7, 0x00CEFB, 0x17F2FF, 0x3BFFFF, 0x5FFFFF,
    0x002A87, 0x004FAB, 0x0073D0, 0x0097F4, 0x0ABCFF, 0x2EE0FF, 0x53FFFF, 0x77FFFF,
    0x00179F, 0x003BC3, 0x0060E7, 0x0384FF, 0x27A8FF, 0x4BCDFF, 0x70F1FF, 0x94FFFF,
    0x0002B0, 0x0027D5, 0x004BF9, 0x2470FF, 0x4894FF, 0x6CB9FF, 0x91DDFF, 0xB5FFFF,
    0x0000BB, 0x0013E0, 0x2337FF, 0x475BFF, 0x6C80FF, 0x90A4FF, 0xB5C9FF, 0xD9EDFF,
};

// (line, column) of every star, lines 0-203, columns 0-319.
constexpr StarPosition kStarTable[MazewickTables::kStars] = {
    {1, 38}, {1, 188}, {2, 39}, {2, 130}, {3, 5}, {4, 9}, {4, 174}, {4, 182}, {6, 18}, {7, 200},
    {8, 7}, {8, 19}, {9, 225}, {9, 258}, {11, 114}, {13, 238}, {14, 140}, {15, 215}, {16, 56}, {16, 165},
    {18, 276}, {20, 168}, {21, 208}, {24, 85}, {24, 93}, {24, 283}, {25, 38}, {25, 81}, {26, 46}, {26, 250},
    {26, 313}, {27, 303}, {28, 114}, {28, 284}, {29, 301}, {30, 4}, {30, 54}, {31, 33}, {31, 196}, {34, 159},
    {34, 299}, {35, 303}, {37, 252}, {42, 102}, {43, 35}, {44, 32}, {45, 123}, {45, 135}, {46, 10}, {46, 31},
    {46, 173}, {47, 309}, {48, 192}, {49, 276}, {50, 238}, {51, 249}, {52, 183}, {53, 47}, {53, 172}, {54, 33},
    {55, 280}, {56, 160}, {56, 209}, {56, 229}, {57, 152}, {57, 290}, {58, 275}, {59, 49}, {59, 246}, {61, 107},
    {63, 169}, {64, 81}, {65, 235}, {66, 195}, {67, 283}, {68, 149}, {68, 220}, {71, 175}, {71, 258}, {71, 319},
    {72, 75}, {72, 187}, {72, 267}, {73, 200}, {74, 223}, {75, 39}, {75, 51}, {76, 6}, {77, 184}, {77, 242},
    {77, 298}, {78, 312}, {80, 31}, {81, 105}, {83, 88}, {83, 271}, {85, 64}, {85, 159}, {86, 228}, {86, 274},
    {88, 68}, {89, 13}, {89, 228}, {90, 28}, {90, 206}, {90, 288}, {91, 308}, {92, 10}, {92, 121}, {92, 308},
    {93, 143}, {93, 228}, {94, 292}, {95, 8}, {95, 164}, {96, 3}, {96, 307}, {97, 265}, {98, 34}, {98, 65},
    {98, 178}, {98, 228}, {98, 248}, {98, 274}, {98, 296}, {98, 308}, {99, 204}, {99, 278}, {100, 59}, {102, 270},
    {103, 74}, {104, 205}, {105, 309}, {107, 241}, {108, 7}, {108, 96}, {109, 292}, {110, 283}, {112, 109}, {112, 231},
    {112, 298}, {113, 11}, {113, 155}, {113, 273}, {115, 36}, {115, 224}, {117, 22}, {117, 147}, {119, 39}, {119, 206},
    {119, 255}, {120, 204}, {122, 250}, {123, 154}, {123, 166}, {124, 62}, {125, 133}, {126, 137}, {126, 278}, {127, 51},
    {127, 155}, {129, 23}, {129, 265}, {130, 67}, {131, 203}, {131, 258}, {132, 124}, {133, 170}, {134, 174}, {135, 150},
    {136, 123}, {136, 299}, {137, 175}, {138, 315}, {139, 14}, {142, 83}, {144, 6}, {144, 181}, {144, 252}, {146, 114},
    {146, 180}, {147, 63}, {148, 24}, {149, 109}, {150, 68}, {150, 120}, {150, 214}, {150, 303}, {151, 54}, {151, 251},
    {151, 276}, {152, 43}, {154, 181}, {155, 31}, {155, 239}, {155, 283}, {156, 161}, {156, 260}, {157, 118}, {158, 72},
    {158, 117}, {158, 221}, {160, 206}, {161, 240}, {162, 9}, {162, 40}, {164, 34}, {164, 86}, {165, 66}, {165, 210},
    {166, 245}, {167, 91}, {168, 319}, {169, 167}, {170, 129}, {170, 308}, {171, 216}, {172, 71}, {173, 21}, {173, 94},
    {174, 93}, {176, 55}, {177, 183}, {177, 281}, {179, 218}, {180, 50}, {180, 266}, {181, 40}, {182, 142}, {183, 181},
    {184, 179}, {185, 10}, {185, 297}, {186, 292}, {187, 40}, {188, 99}, {189, 118}, {191, 130}, {191, 199}, {191, 244},
    {193, 104}, {194, 42}, {195, 178}, {195, 233}, {197, 49}, {197, 119}, {197, 145}, {197, 167}, {197, 179}, {198, 75},
    {198, 149}, {198, 235}, {201, 141}, {201, 269}, {202, 110}, {203, 76},
};

// Turns the list of star positions into one bit per pixel, so that asking about a pixel costs one
// byte read instead of a search through 256 positions. The constructor is constexpr, so the work
// is done at compile time.
struct StarBitmap
{
    // 320 columns / 8 gives 40 bytes a line, 8160 bytes for the 204 lines. The zero initialiser is
    // what makes every unlisted pixel "no star".
    uint8_t bits[MazewickTables::kStarLines][MazewickTables::kStarColumns / 8] = {};
    constexpr StarBitmap()
    {
        // Star {1, 38} sets bit 6 of byte 4 in row 1, because 38 / 8 = 4 and 38 % 8 = 6. The OR
        // keeps any star already set in the same byte. A position outside the bitmap would index
        // past the array, which a constant expression rejects, so it stops the build. kStars has
        // to equal the number of listed positions: a shorter list is padded with {0, 0}, which
        // would light the top left pixel.
        for (const StarPosition& s : kStarTable)
            bits[s.line][s.column / 8] = static_cast<uint8_t>(bits[s.line][s.column / 8] | (1 << (s.column % 8)));
    }
};
// The single copy that both StarRow and StarAt read, so the two agree. Being constexpr, it is
// ready before any static object's constructor runs.
constexpr StarBitmap kStarBitmap;
}

// The result is packed with red in bits 23-16, green in 15-8 and blue in 7-0. Index 9 is hue 1,
// brightness 1, and gives 0x4900E0.
uint32_t MazewickTables::Colour(int index)
{
    // The mask keeps each int inside the table: 257 reads entry 1, and -1 reads entry 255.
    return kColourTable[index & 0xFF];
}

// Points at static storage that the caller must not free. The array has no end marker, so a loop
// has to count to kStars. Entries are sorted by line and then by column.
const StarPosition* MazewickTables::Stars()
{
    return kStarTable;
}

const uint8_t* MazewickTables::StarRow(int line)
{
    return line >= 0 && line < kStarLines ? kStarBitmap.bits[line] : nullptr;
}

// Answers for a single pixel and accepts any coordinates; those outside the field count as having
// no star.
bool MazewickTables::StarAt(int line, int column)
{
    // The column needs its own check. Column 320 would read the first byte of the next line, and
    // column -1 would give a remainder of -1, a negative shift, which is undefined.
    if (line < 0 || line >= kStarLines || column < 0 || column >= kStarColumns)
        return false;
    return (kStarBitmap.bits[line][column / 8] >> (column % 8)) & 1;
}
