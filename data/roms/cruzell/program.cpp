// The home-made Cruzell program.
//
// At reset (0x8018) it copies its palette from paged bank 2 (through the low
// window at 0x4000) into palette RAM 0x1000-0x11FF, its character map from
// bank 3 (high window at 0x6000) into alpha RAM through the page that vector
// 128 selects, its motion-object list from the fixed ROM to alpha RAM 0x1800,
// and the two halves of its playfield map from banks 4 and 5 through the pages
// of vectors 192 and 224. It sets the scroll registers, enables the frame
// interrupt and then, once a frame, moves the first object one pixel up the
// picture, back to where it started after 200 pixels; every other frame it
// sends the next command of its list to the I/O board (0x1680) and logs the
// reply (0x1C00) at RAM 0x0110.
//
// It also plays a short game, once a frame. The board sees no coins (the I/O
// board keeps its coin count to itself), so button 2 (input bit 0x8, active
// low at 0x1800), pressed after it was seen up, starts a game whenever none
// is running: the game-state byte at 0x0E04 becomes 1 and the 24-bit score
// at 0x0D8C (low byte first) 0, and the program sends the I/O board silence
// (0) and the game's sound (35). While the game runs it sends nothing else,
// so that sound plays alone.
// While button 1 (bit 0x2) is held the game adds 50 points a frame; after
// 300 frames (5 s) it ends: the state byte becomes 10 and the score goes into
// high-score record 0 (bytes 0x0F5C, 0x0F5D and 0x0F42, its initials kept).
// The cabinet's test input (tests/data/cabinets/cruzell.txt) holds button 1
// for 30 displayed frames, 60 board frames: 3,000 points. Without a press of
// button 2 nothing of this runs, so the attract picture and the command list
// stay as they are.
#include "data/roms/cruzell/program.h"

#include "tools/t11enc/T11Encoder.h"

using namespace t11enc;

namespace
{
constexpr int kBankSize = 0x2000;
constexpr uint16_t kFrameCounter = 0x0100;
constexpr uint16_t kCommandIndex = 0x0102;
constexpr uint16_t kReplyLog = 0x0110;
constexpr uint16_t kCommandTable = 0x9000;
constexpr uint16_t kObjectTable = 0x9100;
constexpr uint16_t kGameTimer = 0x0120;
// Set once the start button has been seen up: the input word reads 0 (every
// button down) until the cabinet first hands its controls over, so only a
// press after a release starts a game.
constexpr uint16_t kStartArmed = 0x0122;
constexpr uint16_t kInputWord = 0x1800;
constexpr uint16_t kScore = 0x0D8C;
constexpr uint16_t kGameState = 0x0E04;
constexpr int kPlaying = 1;
constexpr int kGameEnded = 10;
constexpr int kGameFrames = 300;
constexpr int kPointsPerFrame = 50;
constexpr int kStartButton = 0x8;
constexpr int kPointsButton = 0x2;
constexpr int kGameSound = 35;
// Object 0's position along the picture (word 2 of its entry, in its upper
// ten bits): where it starts and how far it goes before it starts again.
constexpr uint16_t kBallAlong = 0x3804;
constexpr int kBallStart = 480 - 322;
constexpr int kBallTravel = 200;
// Where high-score record 0 keeps its score bytes 0, 1 and 2.
constexpr uint16_t kRecord0Score[3] = {0x0F5C, 0x0F5D, 0x0F42};

// Scroll: 16 pixels along X, 8 across Y; both bank fields 0.
constexpr int kScrollX = 16;
constexpr int kScrollY = 8;

// The I/O board commands the program cycles through: a sound, the stop of
// the group 38-52, sounds of kinds 13, 3 and 15, the steering query, a sound
// with two stops, and silence.
const uint8_t kCommands[8] = {5, 53, 59, 22, 148, 133, 134, 0};

uint16_t Colour(int r, int g, int b, int intensity = 15)
{
    return static_cast<uint16_t>((r << 12) | (g << 8) | (b << 4) | intensity);
}

void PutWord(std::vector<uint8_t>& image, size_t offset, uint16_t w)
{
    image[offset] = static_cast<uint8_t>(w);
    image[offset + 1] = static_cast<uint8_t>(w >> 8);
}

// Palette RAM as 256 words: motion objects 0x1000 (entry 160 + 16g + q from
// word 15 - q of group g), alphanumerics 0x1080, playfield 0x1100.
std::vector<uint16_t> PaletteWords()
{
    std::vector<uint16_t> words(256, 0);
    auto mob = [&](int g, int q, uint16_t w) { words[16 * g + (15 - q)] = w; };
    auto alpha = [&](int p, int v, uint16_t w) { words[0x40 + 4 * p + v] = w; };
    auto playfield = [&](int p, int v, uint16_t w) { words[0x80 + 16 * p + v] = w; };

    // Motion palette 0: a red ball; palette 1: a blue and gold diamond.
    mob(0, 1, Colour(6, 0, 0));
    mob(0, 2, Colour(12, 2, 0));
    mob(0, 3, Colour(15, 8, 2));
    mob(0, 4, Colour(15, 15, 10));
    mob(1, 5, Colour(0, 2, 10));
    mob(1, 6, Colour(2, 6, 15));
    mob(1, 7, Colour(8, 12, 15));
    mob(1, 8, Colour(15, 12, 0));
    mob(1, 9, Colour(15, 15, 15));
    // Alphanumeric palette 1: white text; palette 2: a grey and cyan border.
    alpha(1, 3, Colour(15, 15, 15));
    alpha(2, 1, Colour(6, 6, 6));
    alpha(2, 2, Colour(0, 10, 12));
    alpha(3, 1, Colour(15, 15, 0));
    alpha(3, 2, Colour(15, 4, 0));
    // Playfield palette 0: brick; 1: road; 2: grass.
    playfield(0, 1, Colour(9, 3, 1, 8));
    playfield(0, 2, Colour(4, 4, 4, 6));
    playfield(1, 9, Colour(5, 5, 6, 6));
    playfield(1, 10, Colour(15, 15, 15, 10));
    playfield(1, 11, Colour(15, 12, 0, 10));
    playfield(2, 3, Colour(1, 7, 2, 8));
    playfield(2, 4, Colour(4, 12, 4, 8));
    return words;
}

// Character map: word (63 - row) + 64 x column; bits 13-15 the palette.
std::vector<uint16_t> AlphaMap()
{
    std::vector<uint16_t> map(3072, 0);
    auto put = [&](int column, int row, int character, int palette) {
        map[(63 - row) + 64 * column] = static_cast<uint16_t>(character | (palette << 13));
    };
    for (int column = 0; column < 48; ++column)
    {
        put(column, 0, 7, 2);
        put(column, 63, 7, 2);
    }
    // The title's name in large letters: characters 9 on, rows 12 to 14
    // (below the fixed ball, above the moving one's path, and clear of a
    // toast over the top of the screen), 21 from column 13, in palette 1
    // (white on black).
    static const int kName[3][21] = {
        {9, 10, 11, 12, 10, 13, 14, 15, 16, 17, 18, 19, 12, 10, 20, 14, 15, 15, 14, 15, 15},
        {21, 15, 15, 22, 23, 24, 21, 15, 25, 26, 27, 15, 22, 28, 15, 21, 15, 15, 21, 15, 15},
        {29, 30, 31, 32, 33, 34, 29, 30, 31, 35, 30, 34, 35, 30, 34, 35, 30, 34, 35, 30, 34},
    };
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 21; ++i)
            put(13 + i, 12 + row, kName[row][i], 1);
    put(2, 60, 8, 3);
    put(45, 60, 8, 3);
    return map;
}

// Playfield map: 64 rows of 128 columns. Row g shows at picture column
// 8 ((g - sy / 8) mod 64), column m at picture line 8 ((63 + sx / 8 - m) mod 128).
std::vector<uint16_t> PlayfieldMap()
{
    std::vector<uint16_t> map(8192, 0);
    for (int g = 0; g < 64; ++g)
        for (int m = 0; m < 128; ++m)
        {
            const int x8 = (g - kScrollY / 8) & 63;
            const int y8 = (63 + kScrollX / 8 - m) & 127;
            uint16_t word;
            if (y8 >= 28 && y8 < 32)
                word = static_cast<uint16_t>(((x8 & 3) == 0 ? 4 : 3) | (1 << 11) | (2 << 14)); // road, priority 2
            else if (((x8 >> 1) + (y8 >> 1)) & 1)
                word = static_cast<uint16_t>(1 | (0 << 11));
            else
                word = static_cast<uint16_t>(2 | (2 << 11));
            map[g * 128 + m] = word;
        }
    return map;
}

// One 32 x 32 object: cells 4n, 4n + 1 hold its lower half and 4n + 2, 4n + 3
// its upper half; two entries of two cells, the second chained 16 above.
void AddObject(std::vector<uint16_t>& list, int sprite, int x, int y, int palette, int priority, bool last)
{
    const int index = static_cast<int>(list.size() / 4);
    const int yField = ((x + 31) ^ 0x1FF) & 0x1FF; // the strip's last column, stored inverted
    const int along = 480 - y;                     // first strip byte at picture line 511 - along
    const uint16_t w3base = static_cast<uint16_t>((palette << 12) | (priority << 14));
    list.insert(list.end(), {static_cast<uint16_t>(yField << 6), static_cast<uint16_t>((4 * sprite) | (1 << 11)),
                             static_cast<uint16_t>(along << 6),
                             static_cast<uint16_t>(w3base | ((index + 1) << 3))});
    const int next = last ? index + 1 : index + 2;
    list.insert(list.end(), {static_cast<uint16_t>(yField << 6),
                             static_cast<uint16_t>(0x8000 | (4 * sprite + 2) | (1 << 11)), 0,
                             static_cast<uint16_t>(w3base | (next << 3))});
}

std::vector<uint16_t> ObjectList()
{
    std::vector<uint16_t> list;
    // Entry 0 is the ball the program moves: priority 0, so the road (mask
    // priority 2) hides it; the diamond (priority 3) shows over the road.
    AddObject(list, 1, 60, 480 - kBallStart, 0, 0, false);
    AddObject(list, 2, 250, 205, 1, 3, false);
    AddObject(list, 1, 170, 60, 0, 1, true);
    return list;
}

void Copy(T11Encoder& e, int from, int to, int words)
{
    e.Mov(Imm(from), R(0));
    e.Mov(Imm(to), R(1));
    e.Mov(Imm(words), R(2));
    e.Jsr(PC, Abs("copy"));
}
} // namespace

bool BuildCruzellProgram(CruzellHomemadeSet& set, std::string& error)
{
    set.paged.assign(393216, 0);
    const std::vector<uint16_t> palette = PaletteWords(), alpha = AlphaMap(), playfield = PlayfieldMap();
    const std::vector<uint16_t> objects = ObjectList();
    for (size_t i = 0; i < palette.size(); ++i)
        PutWord(set.paged, 2 * kBankSize + 2 * i, palette[i]);
    for (size_t i = 0; i < alpha.size(); ++i)
        PutWord(set.paged, 3 * kBankSize + 2 * i, alpha[i]);
    for (size_t i = 0; i < playfield.size(); ++i)
        PutWord(set.paged, 4 * kBankSize + 2 * i, playfield[i]); // banks 4 and 5

    T11Encoder e;
    e.Fixed(0x8018);
    e.Mov(Imm("frame"), Abs(0x0040)); // level-1 vector: the frame interrupt
    e.Mov(Imm(0x00E0), Abs(0x0042));
    e.Mov(Imm(2 << 10), Abs(0x1400)); // bank 2 at 0x4000
    Copy(e, 0x4000, 0x1000, 256);
    e.Tst(Abs(0x8080));               // alpha RAM at 0x2000
    e.Mov(Imm(3 << 10), Abs(0x1402)); // bank 3 at 0x6000
    Copy(e, 0x6000, 0x2000, 3072);
    Copy(e, kObjectTable, 0x3800, static_cast<int>(objects.size()));
    e.Tst(Abs(0x80C0));               // playfield RAM, first half
    e.Mov(Imm(4 << 10), Abs(0x1400));
    Copy(e, 0x4000, 0x2000, 4096);
    e.Tst(Abs(0x80E0));               // playfield RAM, second half
    e.Mov(Imm(5 << 10), Abs(0x1400));
    Copy(e, 0x4000, 0x2000, 4096);
    e.Tst(Abs(0x8080));               // alpha RAM again for the frame updates
    e.Mov(Imm(kScrollX << 6), Abs(0x1700));
    e.Mov(Imm(kScrollY << 6), Abs(0x1780));
    e.Clr(Abs(kFrameCounter));
    e.Clr(Abs(kCommandIndex));
    e.Mov(Imm(8), Abs(0x1600)); // enable the frame interrupt
    e.Mtps(Imm(0));

    e.Label("main");
    e.Mov(Abs(kFrameCounter), R(5));
    e.Label("wait");
    e.Cmp(Abs(kFrameCounter), R(5));
    e.Beq("wait");
    e.Jsr(PC, Abs("game"));
    e.Add(Imm(64), Abs(kBallAlong)); // object 0 one pixel on
    e.Cmp(Imm((kBallStart + kBallTravel) << 6), Abs(kBallAlong));
    e.Bne("ball_moved");
    e.Mov(Imm(kBallStart << 6), Abs(kBallAlong));
    e.Label("ball_moved");
    e.Bit(Imm(1), Abs(kFrameCounter));
    e.Bne("main");
    e.Cmpb(Imm(kPlaying), Abs(kGameState));
    e.Beq("main");
    e.Mov(Abs(kCommandIndex), R(0));
    e.Movb(Idx(kCommandTable, 0), R(1));
    e.Movb(R(1), Abs(0x1680));
    e.Clr(R(2));
    e.Bisb(Abs(0x1C00), R(2));
    e.Movb(R(2), Idx(kReplyLog, 0));
    e.Inc(R(0));
    e.Bic(Imm(0xFFF8), R(0));
    e.Mov(R(0), Abs(kCommandIndex));
    e.Br("main");

    e.Label("game");
    e.Cmpb(Imm(kPlaying), Abs(kGameState));
    e.Beq("game_running");
    e.Bit(Imm(kStartButton), Abs(kInputWord));
    e.Beq("start_held");
    e.Movb(Imm(1), Abs(kStartArmed));
    e.Br("game_done");
    e.Label("start_held");
    e.Tstb(Abs(kStartArmed));
    e.Beq("game_done");
    e.Clrb(Abs(kStartArmed));
    e.Movb(Imm(kPlaying), Abs(kGameState));
    e.Mov(Imm(kGameFrames), Abs(kGameTimer));
    e.Clr(Abs(kScore));
    e.Clrb(Abs(kScore + 2));
    e.Movb(Imm(0), Abs(0x1680));
    e.Movb(Imm(kGameSound), Abs(0x1680));
    e.Br("game_done");
    e.Label("game_running");
    e.Bit(Imm(kPointsButton), Abs(kInputWord));
    e.Bne("no_points");
    e.Add(Imm(kPointsPerFrame), Abs(kScore));
    e.Adcb(Abs(kScore + 2));
    e.Label("no_points");
    e.Dec(Abs(kGameTimer));
    e.Bne("game_done");
    e.Movb(Imm(kGameEnded), Abs(kGameState));
    for (int b = 0; b < 3; ++b)
        e.Movb(Abs(kScore + b), Abs(kRecord0Score[b]));
    e.Label("game_done");
    e.Rts(PC);

    e.Label("copy");
    e.Mov(PostInc(0), PostInc(1));
    e.Sob(2, "copy");
    e.Rts(PC);

    e.Label("frame");
    e.Inc(Abs(kFrameCounter));
    e.Rti();

    e.Fixed(kCommandTable);
    for (int i = 0; i < 8; i += 2)
        e.Word(static_cast<uint16_t>(kCommands[i] | (kCommands[i + 1] << 8)));
    e.Fixed(kObjectTable);
    for (uint16_t w : objects)
        e.Word(w);

    if (!e.Finish())
    {
        error = e.Error();
        return false;
    }
    set.fixed = e.FixedImage();
    return true;
}
