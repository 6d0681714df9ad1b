// The Cruzell graphics: ROM decoding with the tile rotation, the colour
// arithmetic, the palette mappers and the four layers on small fixtures.
#include "Assets/Cabinets/Code/T11Boards/CruzellGraphics.h"
#include "Assets/Cabinets/Code/T11Boards/CruzellLayers.h"
#include "Assets/Cabinets/Code/Drivers/RenderTarget.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace cruzell;

namespace
{
void StoreWord(uint8_t* p, uint16_t w)
{
    p[0] = static_cast<uint8_t>(w);
    p[1] = static_cast<uint8_t>(w >> 8);
}

// A 384 x 512 palette frame installed as the render target.
struct Frame
{
    Frame() : pixels(kPictureWidth * kPictureHeight, 0xEE) { SetRenderTarget(pixels.data(), kPictureWidth, kPictureHeight, 1); }
    ~Frame() { SetRenderTarget(nullptr, 0, 0, 1); }
    uint8_t At(int x, int y) const { return pixels[y * kPictureWidth + x]; }
    std::vector<uint8_t> pixels;
};
} // namespace

TEST(CruzellColour, ComponentsScaleWithIntensity)
{
    const struct
    {
        uint16_t word;
        uint8_t r, g, b;
    } cases[] = {
        {0xFFFF, 240, 240, 240}, {0xF000, 101, 0, 0}, {0x0F0F, 0, 240, 0},
        {0x00F5, 0, 0, 147},     {0x1234, 9, 18, 27}, {0x0000, 0, 0, 0},
    };
    const uint8_t* table = ColourConversionTable();
    for (const auto& c : cases)
    {
        const uint8_t* e = table + c.word * 4;
        EXPECT_EQ(e[0], c.r) << std::hex << c.word;
        EXPECT_EQ(e[1], c.g) << std::hex << c.word;
        EXPECT_EQ(e[2], c.b) << std::hex << c.word;
        EXPECT_EQ(e[3], 0) << std::hex << c.word;
    }
}

TEST(CruzellDecode, AlphanumericCharacterDecodesAndRotates)
{
    std::vector<uint8_t> rom(kAlphaRomSize, 0), out(kAlphaGraphicsSize, 0xEE);
    // Character 1: row 0, left half: 0x80 makes pixel 0 colour 2.
    // Row 2, right half: 0x11 makes pixel 3 (column 7) colour 3.
    rom[1 * 16 + 0 * 2 + 0] = 0x80;
    rom[1 * 16 + 2 * 2 + 1] = 0x11;
    // Character 1023: row 7, left half: 0x40 makes pixel 1 colour 2.
    rom[1023 * 16 + 7 * 2 + 0] = 0x40;
    DecodeAlphaRom(rom.data(), out.data());
    // Turned counter-clockwise: source (row j, column x) lands at (7 - x, j).
    const uint8_t* c1 = out.data() + 64;
    for (int i = 0; i < 64; ++i)
    {
        const int expected = i == 7 * 8 + 0 ? 2 : i == 0 * 8 + 2 ? 3 : 0;
        EXPECT_EQ(c1[i], expected) << "character 1 pixel " << i;
    }
    EXPECT_EQ(out[1023 * 64 + 6 * 8 + 7], 2);
    EXPECT_EQ(out[0], 0);
}

TEST(CruzellDecode, PlayfieldTileDecodesFourPlanesAndRotates)
{
    std::vector<uint8_t> rom(kPlayfieldRomSize, 0), out(kPlayfieldGraphicsSize, 0xEE);
    // Tile 2, row 1, left half: planes 0 and 3 of pixel 0 -> colour 9.
    rom[2 * 32 + 1 * 4 + 0] = 0x08;
    rom[2 * 32 + 1 * 4 + 1] = 0x80;
    // Tile 16383, row 0, right half: plane 1 and 2 of pixel 2 (column 6) -> 6.
    rom[16383 * 32 + 0 * 4 + 2] = 0x20;
    rom[16383 * 32 + 0 * 4 + 3] = 0x02;
    DecodePlayfieldRom(rom.data(), out.data());
    const uint8_t* t2 = out.data() + 2 * 64;
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(t2[i], i == 7 * 8 + 1 ? 9 : 0) << "tile 2 pixel " << i;
    EXPECT_EQ(out[16383 * 64 + 1 * 8 + 0], 6);
}

TEST(CruzellDecode, MotionObjectBlocksLandInTheBoardsOrder)
{
    std::vector<uint8_t> rom(kMobRomSize, 0), out(kMobGraphicsSize, 0xEE);
    constexpr int kHalf = kMobRomSize / 2;
    rom[0] = 0x80;                 // block 0, planes 0-1: pixel 0 colour 2
    rom[kHalf + 0x8000] = 0x08;    // block 1, planes 2-3: pixel 0 colour 4
    rom[0x8000 + 5 * 16 + 3] = 0x01; // block 1, tile 5, row 1, right half, pixel 3 colour 1
    rom[15 * 0x8000] = 0x88;       // block 15, pixel 0 colour 3
    DecodeMobRom(rom.data(), out.data());
    EXPECT_EQ(out[4 * 0x20000], 2) << "block 0 lands in block 4, unrotated";
    EXPECT_EQ(out[0], 4) << "block 1 lands in block 0";
    EXPECT_EQ(out[5 * 64 + 1 * 8 + 7], 1) << "motion-object tiles are not rotated";
    EXPECT_EQ(out[11 * 0x20000], 3) << "block 15 lands in block 11";
    EXPECT_EQ(out[1 * 0x20000], 0);
}

TEST(CruzellPalette, MappersFillTheirRangesOfTheColourTable)
{
    std::vector<uint8_t> ram(0x2000, 0);
    uint8_t table[1024];
    std::memset(table, 0xEE, sizeof table);
    StoreWord(&ram[0x1080], 0xF00F);      // alpha entry 0
    StoreWord(&ram[0x1080 + 62], 0x0F0F); // alpha entry 31
    StoreWord(&ram[0x10C0], 0xFFFF);      // between the ranges: read by nobody
    StoreWord(&ram[0x1100], 0x00FF);      // playfield entry 32
    StoreWord(&ram[0x11FE], 0xF00F);      // playfield entry 159
    StoreWord(&ram[0x1000], 0xF00F);      // motion palette 0 word 0 -> entry 175
    StoreWord(&ram[0x1000 + 32 + 2 * 3], 0x0F0F); // palette 1 word 3 -> entry 188
    AlphaPaletteMapper alpha(ram.data(), table);
    PlayfieldPaletteMapper playfield(ram.data(), table);
    MobPaletteMapper mob(ram.data(), table);
    alpha.Refresh();
    playfield.Refresh();
    mob.Refresh();
    EXPECT_EQ(table[0 * 4], 240);
    EXPECT_EQ(table[31 * 4 + 1], 240);
    EXPECT_EQ(table[32 * 4 + 2], 240);
    EXPECT_EQ(table[159 * 4], 240);
    EXPECT_EQ(table[175 * 4], 240);
    EXPECT_EQ(table[160 * 4], 0);
    EXPECT_EQ(table[188 * 4 + 1], 240);
    EXPECT_EQ(table[224 * 4], 0xEE) << "entries 224-255 belong to no mapper";
    EXPECT_EQ(alpha.ColourBase(3), 12);
    EXPECT_EQ(playfield.ColourBase(7), 144);
    EXPECT_EQ(mob.ColourBase(3), 208);
}

TEST(CruzellAlphaLayer, DrawsCharactersAndClearsBlanks)
{
    std::vector<uint8_t> ram(0x2000, 0), alphaRam(0x4000, 0), gfx(kAlphaGraphicsSize, 0);
    uint8_t table[1024] = {};
    for (int i = 0; i < 64; ++i)
        gfx[5 * 64 + i] = static_cast<uint8_t>(i % 4); // character 5: colours 0-3
    // Column 2, row 3 (word (63 - 3) + 64 x 2): character 5, palette 2.
    StoreWord(&alphaRam[2 * (60 + 128)], static_cast<uint16_t>((2 << 13) | 5));
    // Column 0, row 0: character 0 with palette bits set -> a blank block.
    StoreWord(&alphaRam[2 * 63], static_cast<uint16_t>(7 << 13));
    CruzellAlphaLayer layer(new AlphaPaletteMapper(ram.data(), table));
    layer.graphics = gfx.data();
    layer.source = alphaRam.data();
    Frame f;
    ASSERT_EQ(layer.Render(0, 0), 1);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const int v = (r * 8 + c) % 4;
            EXPECT_EQ(f.At(16 + c, 24 + r), v == 0 ? 0 : 8 + v) << r << "," << c;
            EXPECT_EQ(f.At(c, r), 0);
        }
    EXPECT_EQ(f.At(383, 511), 0) << "every block of the picture is written";
}

namespace
{
// A playfield and its mask over a 16 KB map, with tile 1 = colour 9 at its
// top-left pixel and 1 elsewhere and tile 0x401 (bank 1) all colour 2.
struct PlayfieldRig
{
    PlayfieldRig() : ram(0x2000, 0), map(0x4000, 0), gfx(kPlayfieldGraphicsSize, 0)
    {
        for (int i = 0; i < 64; ++i)
            gfx[1 * 64 + i] = 1;
        gfx[1 * 64] = 9;
        for (int i = 0; i < 64; ++i)
            gfx[0x401 * 64 + i] = 2;
        playfield = std::make_unique<CruzellPlayfieldLayer>(new PlayfieldPaletteMapper(ram.data(), table));
        mask = std::make_unique<CruzellMaskLayer>();
        EXPECT_TRUE(playfield->Create());
        EXPECT_TRUE(mask->Create());
        for (LayerRenderer* l : {static_cast<LayerRenderer*>(playfield.get()), static_cast<LayerRenderer*>(mask.get())})
        {
            l->graphics = gfx.data();
            l->source = map.data();
        }
        playfield->bankWordX = mask->bankWordX = bankX;
        playfield->bankWordY = mask->bankWordY = bankY;
    }
    void Cell(int row, int column, uint16_t word) { StoreWord(&map[2 * (row * 128 + column)], word); }

    std::vector<uint8_t> ram, map, gfx;
    uint8_t table[1024] = {};
    int32_t bankX[9] = {}, bankY[9] = {};
    std::unique_ptr<CruzellPlayfieldLayer> playfield;
    std::unique_ptr<CruzellMaskLayer> mask;
};
} // namespace

TEST(CruzellPlayfieldLayer, CellsLandRotatedAndScrolled)
{
    PlayfieldRig rig;
    // Row g runs across the picture (x = 8g), column m up it (y from 512 - 8m).
    rig.Cell(2, 1, static_cast<uint16_t>((3 << 11) | 1)); // palette 3: colours 80 + v
    Frame f;
    ASSERT_EQ(rig.playfield->Render(0, 0), 1);
    EXPECT_EQ(f.At(16, 504 - 8), 80 + 9) << "the tile's first pixel";
    EXPECT_EQ(f.At(17, 504 - 8), 80 + 1);
    EXPECT_EQ(f.At(16, 496 + 7), 80 + 1);
    EXPECT_EQ(f.At(15, 496), 0x20) << "tile 0 of palette 0 beside it";

    // The Y register scrolls across (columns), the X register along (lines).
    Frame g;
    ASSERT_EQ(rig.playfield->Render(8, 16), 1);
    EXPECT_EQ(g.At(0, 504), 80 + 9);
    EXPECT_EQ(rig.playfield->cellsRedrawn, 2 * 65 + 47) << "only the newly visible rows and column";
}

TEST(CruzellPlayfieldLayer, RedrawsOnlyChangedCellsUntilInvalidated)
{
    PlayfieldRig rig;
    Frame f;
    rig.playfield->Render(0, 0);
    EXPECT_EQ(rig.playfield->cellsRedrawn, 49 * 65);
    rig.playfield->Render(0, 0);
    EXPECT_EQ(rig.playfield->cellsRedrawn, 0);
    rig.Cell(0, 0, 0xFFFF);
    rig.playfield->Render(0, 0);
    EXPECT_EQ(rig.playfield->cellsRedrawn, 1);
    // A cell holding 0xFFFF, the cache's own mark, is still drawn after an
    // invalidation.
    rig.playfield->Invalidate();
    rig.playfield->Render(0, 0);
    EXPECT_EQ(rig.playfield->cellsRedrawn, 49 * 65);
}

TEST(CruzellPlayfieldLayer, BankBitsOfTheRowGroupSelectTheTile)
{
    PlayfieldRig rig;
    // Rows 8-15 of the walk take their banks from the fourth copy (8 / 8 + 2).
    rig.bankY[3] = 1; // bank 1 for words with bit 10 set
    rig.Cell(8, 0, static_cast<uint16_t>(0x400 | 1));
    rig.Cell(0, 0, static_cast<uint16_t>(0x400 | 1)); // rows 0-7: bank 0
    Frame f;
    rig.playfield->Render(0, 0);
    EXPECT_EQ(f.At(64, 504), 0x20 | 2) << "tile 0x401";
    EXPECT_EQ(f.At(0, 504), 0x20 | 9) << "tile 1";
}

TEST(CruzellMaskLayer, MarksPriorityWhereColourBitThreeIsSetWithMargins)
{
    PlayfieldRig rig;
    rig.Cell(0, 0, static_cast<uint16_t>((2 << 14) | 1)); // priority 2 -> bit 4
    rig.Cell(5, 64, static_cast<uint16_t>((3 << 14) | 1));
    ASSERT_EQ(rig.mask->Render(0, 0), 1);
    const uint8_t* m = rig.mask->bitmap;
    const int w = CruzellMaskLayer::kMaskWidth;
    EXPECT_EQ(m[129 * 8 * w + 0], 4) << "colour 9 has bit 3";
    EXPECT_EQ(m[129 * 8 * w + 1], 0) << "colour 1 has not";
    EXPECT_EQ(m[1 * 8 * w + 0], 4) << "column 0 again at line 8";
    EXPECT_EQ(m[129 * 8 * w + 512], 4) << "row 0 again at column 512";
    EXPECT_EQ(m[1 * 8 * w + 512], 4) << "and in the corner";
    EXPECT_EQ(m[(129 - 64) * 8 * w + 40], 8);
}

namespace
{
// Motion objects over six identical bands.
struct MobRig
{
    MobRig() : ram(0x2000, 0), bands(6 * 256 * 8, 0), gfx(kMobGraphicsSize, 0)
    {
        layer = std::make_unique<CruzellMobLayer>(new MobPaletteMapper(ram.data(), table));
        EXPECT_TRUE(layer->Create());
        layer->graphics = gfx.data();
        layer->source = bands.data();
    }
    // Sets entry e of every band.
    void Entry(int e, uint16_t w0, uint16_t w1, uint16_t w2, uint16_t w3)
    {
        for (int b = 0; b < 6; ++b)
        {
            uint8_t* p = &bands[(b * 256 + e) * 8];
            StoreWord(p, w0);
            StoreWord(p + 2, w1);
            StoreWord(p + 4, w2);
            StoreWord(p + 6, w3);
        }
    }
    // An object whose strip starts at picture column x0 (Y) and whose first
    // strip byte lands on picture line 511 - d (X).
    static uint16_t W0(int x0, int cells) { return static_cast<uint16_t>(((x0 + 16 * cells - 1) ^ 0x1FF) << 6); }
    static uint16_t W3(int next, int palette, int priority)
    {
        return static_cast<uint16_t>((next << 3) | (palette << 12) | (priority << 14));
    }

    std::vector<uint8_t> ram, bands, gfx;
    uint8_t table[1024] = {};
    std::unique_ptr<CruzellMobLayer> layer;
};
} // namespace

TEST(CruzellMobLayer, LinkWalkStopsAtTheFirstRepeatedEntry)
{
    MobRig rig;
    // 0 -> 1 -> 2 -> 1: three entries per band, then the loop ends the walk.
    rig.Entry(0, 0, 1, 0, MobRig::W3(1, 0, 0));
    rig.Entry(1, 0, 1, 0, MobRig::W3(2, 0, 1));
    rig.Entry(2, 0, 1, 0, MobRig::W3(1, 0, 1));
    rig.Entry(3, 0, 1, 0, MobRig::W3(3, 0, 2)); // never reached
    Frame f;
    ASSERT_EQ(rig.layer->Render(0, 0), 1);
    EXPECT_EQ(rig.layer->listCounts[0], 6);
    EXPECT_EQ(rig.layer->listCounts[1], 12);
    EXPECT_EQ(rig.layer->listCounts[2], 0);
}

TEST(CruzellMobLayer, ChainedEntriesStepSixteenFromThePreviousEvenWithoutTile)
{
    MobRig rig;
    rig.Entry(0, 0, 0, static_cast<uint16_t>(100 << 6), MobRig::W3(1, 0, 0)); // tile 0: no object
    rig.Entry(1, 0, 0x8000 | 1, 0, MobRig::W3(2, 0, 0));
    rig.Entry(2, 0, 0x8000 | 1, static_cast<uint16_t>(-5 << 6), MobRig::W3(3, 0, 0));
    rig.Entry(3, 0, 1, static_cast<uint16_t>(-5 << 6), MobRig::W3(3, 0, 0));
    Frame f;
    rig.layer->Render(0, 0);
    ASSERT_EQ(rig.layer->listCounts[0], 18);
    EXPECT_EQ(rig.layer->lists[0][0].x, 116);
    EXPECT_EQ(rig.layer->lists[0][1].x, 132);
    EXPECT_EQ(rig.layer->lists[0][2].x, -5) << "the signed position of an unchained entry";
}

TEST(CruzellMobLayer, ObjectsLandTurnedFlipAndHideBehindTheMask)
{
    MobRig rig;
    // Cell 8: strip byte (row r, k) = 1 + k, so k runs up the picture.
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 16; ++k)
            rig.gfx[8 * 256 + r * 16 + k] = static_cast<uint8_t>(1 + k);
    const int d = 100, x0 = 70;
    rig.Entry(0, MobRig::W0(x0, 1), 8, static_cast<uint16_t>(d << 6), MobRig::W3(1, 1, 0));
    // The same object flipped, 200 columns on.
    rig.Entry(1, MobRig::W0(x0 + 200, 1), 0x4000 | 8, static_cast<uint16_t>(d << 6), MobRig::W3(1, 2, 3));
    Frame f;
    rig.layer->Render(0, 0);
    EXPECT_EQ(f.At(x0, 511 - d), 176 + 1) << "palette 1, first strip byte";
    EXPECT_EQ(f.At(x0 + 15, 511 - d - 15), 176 + 16);
    EXPECT_EQ(f.At(x0 + 16, 511 - d), 0) << "the rest of the target is cleared";
    EXPECT_EQ(f.At(x0 + 200, 511 - d), 192 + 16) << "flipped along X";

    // A mask of priority 1 under the first pixel hides priority 0 only.
    PlayfieldRig pf;
    auto& mask = *pf.mask;
    mask.Render(0, 0);
    rig.layer->mask = &mask;
    const int line = CruzellMaskLayer::kMaskHeight - 1 - d;
    mask.bitmap[line * CruzellMaskLayer::kMaskWidth + x0] = 2;
    mask.bitmap[line * CruzellMaskLayer::kMaskWidth + x0 + 200] = 2;
    Frame g;
    rig.layer->Render(0, 0);
    EXPECT_EQ(g.At(x0, 511 - d), 0) << "hidden by an equal or higher priority";
    EXPECT_EQ(g.At(x0 + 1, 511 - d), 176 + 1);
    EXPECT_EQ(g.At(x0 + 200, 511 - d), 192 + 16) << "priority 3 shows over a priority-1 mask";
}

TEST(CruzellMobLayer, ObjectsAreClippedAtThePictureEdges)
{
    MobRig rig;
    for (int i = 0; i < 256; ++i)
        rig.gfx[8 * 256 + i] = 5;
    // X = -4: the first four strip bytes fall below the picture.
    rig.Entry(0, MobRig::W0(10, 1), 8, static_cast<uint16_t>(-4 << 6), MobRig::W3(1, 0, 0));
    // X = 505: the strip runs off the top after 7 lines.
    rig.Entry(1, MobRig::W0(40, 1), 8, static_cast<uint16_t>(505 << 6), MobRig::W3(2, 0, 0));
    // Y wrapping below column 0: the strip starts at column 504 - 512.
    rig.Entry(2, MobRig::W0(-8 & 0x1FF, 1), 8, static_cast<uint16_t>(200 << 6), MobRig::W3(2, 0, 0));
    Frame f;
    rig.layer->Render(0, 0);
    EXPECT_EQ(f.At(10, 511), 165);
    EXPECT_EQ(f.At(10, 511 - 11), 165);
    EXPECT_EQ(f.At(10, 511 - 12), 0);
    EXPECT_EQ(f.At(40, 6), 165);
    EXPECT_EQ(f.At(40, 0), 165);
    EXPECT_EQ(f.At(40, 7), 0);
    EXPECT_EQ(f.At(0, 311), 165);
    EXPECT_EQ(f.At(7, 311), 165);
    EXPECT_EQ(f.At(8, 311), 0);
    EXPECT_EQ(f.At(383, 311), 0) << "nothing wraps to the far edge";
}

TEST(CruzellStripCache, AssemblesTallStripsAndStartsOverWhenFull)
{
    std::vector<uint8_t> cells(kMobGraphicsSize);
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint8_t>(i / 256); // each cell its own number
    CruzellStripCache cache;
    ASSERT_TRUE(cache.Create());
    EXPECT_EQ(cache.Lookup(cells.data(), 5, 1, 1), cells.data() + 5 * 256) << "a single cell is the cell itself";
    const uint8_t* s = cache.Lookup(cells.data(), 10, 1, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s[0], 10);
    EXPECT_EQ(s[256], 11);
    EXPECT_EQ(s[767], 12);
    EXPECT_EQ(cache.Lookup(cells.data(), 10, 1, 3), s) << "built once";
    EXPECT_EQ(cache.Lookup(cells.data(), 8190, 1, 2), nullptr) << "runs into cell 8192";
    EXPECT_NE(cache.Lookup(cells.data(), 8189, 1, 2), nullptr);

    // Eight-cell strips fill the pool after 1024; the next one starts it over.
    for (int t = 0; t < 1030; ++t)
    {
        const uint8_t* strip = cache.Lookup(cells.data(), t, 1, 8);
        ASSERT_NE(strip, nullptr);
        ASSERT_EQ(strip[7 * 256], static_cast<uint8_t>(t + 7)) << t;
    }
    EXPECT_EQ(cache.restarts, 1);
}
