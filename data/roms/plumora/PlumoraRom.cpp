// The home-made Plumora ROM set: base.bin (the 12 KB fixed ROM, 0xD000-0xFFFF)
// and bank.bin (the 36 KB ROM overlay read at 0x0000-0x8FFF), written into the
// folder given as the only argument.
//
// The program turns the overlay on and, while it is on, sets the 16 palette
// registers from the overlay's first bytes, fills the video RAM with colour
// bars whose column bytes also come from the overlay (the reads see the ROM,
// the writes reach the RAM below it), and has the blitter draw a filled
// rectangle (solid colour) and three copies of a 16 x 16-pixel picture from
// the overlay: one with zero pixels transparent over the rectangle, one
// transparent over the bars and one the same but shifted right by one pixel;
// below them it blits the title's name in large white capitals.
// It then turns the overlay off, sets PIA 1 up (port B, the sound port, all
// outputs; CA1, the vertical blank, raising IRQ on its rising edge), enables
// IRQ and waits in its idle loop at 0xE07C. Each IRQ counts the frame, blits a
// small box in the colour of the count's low four bits, and issues the sound
// command of the count's low four bits, if any, after the idle value 0x3F.
//
// A coin (control bit 0x100000, PIA 1 port A bit 4) gives a credit; start
// (0x2020, PIA 0 port A bit 5) with a credit begins a game: the game byte
// 0xA090 becomes 0xFF and the BCD score at 0xA04D-0xA04F is cleared. PIA 0's
// CB2 (the player select) is held high, so PIA 0 port A reads control bits
// 8-15. During a game the frame's sound table is silent and every frame
// with the action bit (0x400, bit 2 of that port) held adds 10 points. After
// 300 frames (5 s) the game ends: 0xA090 = 0, and the score goes into row 0
// of the high-score table (table bytes 3-5, CMOS nibble pairs 366-371), its
// initials left as they are. The cabinet's test input (coin and start, then
// action held to the end) reaches 3000 points. Until a coin comes the attract
// frames are those listed below.
//
// SkipStartup runs no frames, so the first ten frames report (frame 9 repeats
// the command of frame 7 and reports nothing):
//   frame 1: (16,0) (3,1)
//   frame 2: (16,0) (3,30)
//   frame 4: (16,0) (3,7)
//   frame 5: (16,0) (3,1)
//   frame 7: (16,0) (3,9)
#include "tools/m6809enc/BitmapRomSet.h"
#include "tools/romsets/TitleLettering.h"

#include <vector>

using namespace m6809enc;

namespace
{
constexpr uint16_t kOverlayBit = 0xC900;
constexpr uint16_t kPalette = 0xC000;
constexpr uint16_t kBlitter = 0xCA00;    // registers 0-7
constexpr uint16_t kPia1PortA = 0xC808;  // and CRA at 0xC809
constexpr uint16_t kPia1PortB = 0xC80A;  // the sound port; CRB at 0xC80B
constexpr uint16_t kPia0PortA = 0xC800;  // CRA at 0xC801, CRB at 0xC803
constexpr uint16_t kFrameCount = 0xA000; // 16 bits
constexpr uint16_t kCredits = 0xA020;
constexpr uint16_t kGameTimer = 0xA022;  // 16 bits, frames left
constexpr uint16_t kScore = 0xA04D;      // three BCD bytes
constexpr uint16_t kGameState = 0xA090;
constexpr uint16_t kCmosScoreRow = 0xCC00 + 366; // row 0's score nibbles
constexpr int kGameFrames = 300;
constexpr int kPointsPerFrame = 0x10;    // BCD 10
constexpr uint16_t kIdle = 0xE07C;
constexpr int kTopLines = 192;

// Overlay layout.
constexpr uint16_t kPaletteBytes = 0x0000;
constexpr uint16_t kTopColumns = 0x0100; // one byte per video column
constexpr uint16_t kBottomColumns = 0x0200;
constexpr uint16_t kPicture = 0x0300;    // 16 rows of 8 bytes
constexpr uint16_t kName = 0x0400;       // the name's picture, row by row

// The title's name: capitals three pixels a glyph pixel, white on black with
// a black margin of three pixels, blitted below the rings.
const romsets::TitleLettering kLettering("PLUMORA", 3);
constexpr int kNameMargin = 3;
const int kNameBytes = (kLettering.width() + 2 * kNameMargin + 1) / 2; // a row, two pixels a byte
const int kNameRows = kLettering.height() + 2 * kNameMargin;

// Blitter control bits.
constexpr uint8_t kDestinationColumns = 0x02;
constexpr uint8_t kTransparent = 0x08;
constexpr uint8_t kSolid = 0x10;
constexpr uint8_t kShift = 0x20;

// Sound command by frame count AND 15; 0 issues none.
constexpr uint8_t kSoundTable[16] = {0, 0x01, 30, 0, 0x07, 0x01, 0, 0x09, 0, 0x09, 0, 0, 0, 0, 0, 0};

std::vector<uint8_t> Overlay()
{
    std::vector<uint8_t> overlay(0x9000, 0xFF);
    const uint8_t palette[16] = {0x00, 0x07, 0x38, 0xC0, 0x3F, 0xC7, 0xF8, 0xFF,
                                 0x5A, 0x24, 0x92, 0x49, 0x1B, 0xA4, 0x6D, 0x52};
    for (int i = 0; i < 16; ++i)
        overlay[kPaletteBytes + i] = palette[i];
    for (int c = 0; c < 154; ++c)
    {
        overlay[kTopColumns + c] = static_cast<uint8_t>((c * 8 / 154 + 1) * 0x11);
        overlay[kBottomColumns + c] = static_cast<uint8_t>(((9 + (c / 26) % 6) << 4) | (9 + (c / 13) % 6));
    }
    // A ring: white (7) outline, yellow (4) inside, zero (transparent) corners
    // and centre.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const int dx = 2 * x - 15, dy = 2 * y - 15, d = dx * dx + dy * dy;
            const int colour = d > 225 ? 0 : d > 150 ? 7 : d > 40 ? 4 : 0;
            uint8_t& b = overlay[kPicture + y * 8 + x / 2];
            b = static_cast<uint8_t>((x & 1) == 0 ? (b & 0x0F) | (colour << 4) : (b & 0xF0) | colour);
        }
    // The name: colour 7 (white) on colour 0, the left pixel in the high
    // nibble.
    for (int y = 0; y < kNameRows; ++y)
        for (int b = 0; b < kNameBytes; ++b)
        {
            const int x = 2 * b - kNameMargin, row = y - kNameMargin;
            const int left = kLettering.At(x, row) ? 7 : 0, right = kLettering.At(x + 1, row) ? 7 : 0;
            overlay[size_t(kName + y * kNameBytes + b)] = static_cast<uint8_t>((left << 4) | right);
        }
    return overlay;
}

// Loads the blitter registers 1-7 and starts it with `control`. The width
// and height registers hold the sizes XOR 4.
void Blit(Assembler& a, uint16_t source, uint16_t destination, int width, int height, uint8_t control,
          uint8_t solid = 0)
{
    a.Op("LDA", Imm(solid));
    a.Op("STA", Ext(kBlitter + 1));
    a.Op("LDD", Imm(source));
    a.Op("STD", Ext(kBlitter + 2));
    a.Op("LDD", Imm(destination));
    a.Op("STD", Ext(kBlitter + 4));
    a.Op("LDD", Imm(((width ^ 4) << 8) | (height ^ 4)));
    a.Op("STD", Ext(kBlitter + 6));
    a.Op("LDA", Imm(control));
    a.Op("STA", Ext(kBlitter));
}

// Video RAM address of a column (two pixels) and a line.
constexpr uint16_t Screen(int column, int line) { return static_cast<uint16_t>(column * 256 + line); }

bool Program(Assembler& a)
{
    Label reset = a.NewLabel("reset"), palette = a.NewLabel("palette"), column = a.NewLabel("column"),
          top = a.NewLabel("top"), bottom = a.NewLabel("bottom"), idle = a.NewLabel("idle"), irq = a.NewLabel("irq"),
          playing = a.NewLabel("playing"), noCoin = a.NewLabel("noCoin"), attract = a.NewLabel("attract"),
          noPoints = a.NewLabel("noPoints"), stillPlaying = a.NewLabel("stillPlaying"), digits = a.NewLabel("digits");
    a.Org(0xD000);
    a.Bind(reset);
    a.Op("LDS", Imm(0xBF00));
    a.Op("LDA", Imm(1));
    a.Op("STA", Ext(kOverlayBit));
    a.Op("LDX", Imm(kPaletteBytes));
    a.Op("LDY", Imm(kPalette));
    a.Bind(palette);
    a.Op("LDA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("STA", Ind(idx::PostInc(IndexReg::Y)));
    a.Op("CMPY", Imm(kPalette + 16));
    a.Branch("BNE", palette);
    // Colour bars: X walks the video RAM column by column, Y the column table.
    a.Op("LDX", Imm(0x0000));
    a.Op("LDY", Imm(kTopColumns));
    a.Bind(column);
    a.Op("LDA", Ind(idx::Zero(IndexReg::Y)));
    a.Op("LDB", Imm(kTopLines));
    a.Bind(top);
    a.Op("STA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("DECB");
    a.Branch("BNE", top);
    a.Op("LDA", Ind(idx::Offset16(IndexReg::Y, kBottomColumns - kTopColumns)));
    a.Op("LDB", Imm(256 - kTopLines));
    a.Bind(bottom);
    a.Op("STA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("DECB");
    a.Branch("BNE", bottom);
    a.Op("LEAY", Ind(idx::Offset(IndexReg::Y, 1)));
    a.Op("CMPY", Imm(kTopColumns + 154));
    a.Branch("BNE", column);
    // The blitter reads its source through the bus, so the pictures come
    // from the overlay.
    Blit(a, 0, Screen(20, 40), 40, 60, kDestinationColumns | kSolid, 0xDD);
    Blit(a, kPicture, Screen(30, 60), 8, 16, kDestinationColumns | kTransparent);
    Blit(a, kPicture, Screen(80, 60), 8, 16, kDestinationColumns | kTransparent);
    Blit(a, kPicture, Screen(80, 90), 8, 16, kDestinationColumns | kTransparent | kShift);
    Blit(a, kName, Screen((154 - kNameBytes) / 2, 120), kNameBytes, kNameRows, kDestinationColumns);
    a.Op("CLRA");
    a.Op("STA", Ext(kOverlayBit));
    // PIA 1: DDRB (CRB bit 2 = 0) all outputs, then the port B data register;
    // CRA: CA1 rising edge raises IRQA, port A data register.
    a.Op("STA", Ext(kPia1PortB + 1));
    a.Op("LDA", Imm(0xFF));
    a.Op("STA", Ext(kPia1PortB));
    a.Op("LDA", Imm(0x04));
    a.Op("STA", Ext(kPia1PortB + 1));
    a.Op("LDA", Imm(0x07));
    a.Op("STA", Ext(kPia1PortA + 1));
    // PIA 0: port A inputs, its data register; CB2 a steady high output.
    a.Op("LDA", Imm(0x04));
    a.Op("STA", Ext(kPia0PortA + 1));
    a.Op("LDA", Imm(0x3C));
    a.Op("STA", Ext(kPia0PortA + 3));
    a.Op("LDD", Imm(0));
    a.Op("STD", Ext(kFrameCount));
    a.Op("ANDCC", Imm(0xEF));
    a.Op("JMP", Ext(idle));

    a.Org(kIdle);
    a.Bind(idle);
    a.Branch("BRA", idle);

    a.Org(0xE100);
    a.Bind(irq);
    a.Op("LDA", Ext(kPia1PortA)); // clears the CA1 flag, IRQA drops
    a.Op("LDD", Ext(kFrameCount));
    a.Op("ADDD", Imm(1));
    a.Op("STD", Ext(kFrameCount));
    // The box's colour: both pixels (count AND 15).
    a.Op("ANDB", Imm(15));
    a.Op("LDA", Imm(0x11));
    a.Op("MUL");
    a.Op("STB", Ext(kBlitter + 1));
    a.Op("LDD", Imm(Screen(140, 16)));
    a.Op("STD", Ext(kBlitter + 4));
    a.Op("LDD", Imm(((6 ^ 4) << 8) | (12 ^ 4)));
    a.Op("STD", Ext(kBlitter + 6));
    a.Op("LDA", Imm(kDestinationColumns | kSolid));
    a.Op("STA", Ext(kBlitter));
    a.Op("LDA", Ext(kGameState));
    a.Branch("LBNE", playing);
    // Between games: a coin gives the credit, start with a credit begins.
    a.Op("LDA", Ext(kPia1PortA));
    a.Op("ANDA", Imm(0x10));
    a.Branch("BEQ", noCoin);
    a.Op("LDA", Imm(1));
    a.Op("STA", Ext(kCredits));
    a.Bind(noCoin);
    a.Op("LDA", Ext(kCredits));
    a.Branch("BEQ", attract);
    a.Op("LDA", Ext(kPia0PortA));
    a.Op("ANDA", Imm(0x20));
    a.Branch("BEQ", attract);
    a.Op("CLR", Ext(kCredits));
    a.Op("LDA", Imm(0xFF));
    a.Op("STA", Ext(kGameState));
    a.Op("CLR", Ext(kScore));
    a.Op("CLR", Ext(kScore + 1));
    a.Op("CLR", Ext(kScore + 2));
    a.Op("LDD", Imm(kGameFrames));
    a.Op("STD", Ext(kGameTimer));
    a.Op("RTI");
    a.Bind(attract);
    a.Op("LDB", Ext(kFrameCount + 1));
    a.Op("ANDB", Imm(15));
    EmitSoundCommandAndReturn(a, kPia1PortB, kSoundTable);

    // A game frame: points while the action is held, then the clock.
    a.Bind(playing);
    a.Op("LDA", Ext(kPia0PortA));
    a.Op("ANDA", Imm(0x04));
    a.Branch("BEQ", noPoints);
    a.Op("LDA", Ext(kScore + 2));
    a.Op("ADDA", Imm(kPointsPerFrame));
    a.Op("DAA");
    a.Op("STA", Ext(kScore + 2));
    a.Op("LDA", Ext(kScore + 1));
    a.Op("ADCA", Imm(0));
    a.Op("DAA");
    a.Op("STA", Ext(kScore + 1));
    a.Op("LDA", Ext(kScore));
    a.Op("ADCA", Imm(0));
    a.Op("DAA");
    a.Op("STA", Ext(kScore));
    a.Bind(noPoints);
    a.Op("LDD", Ext(kGameTimer));
    a.Op("SUBD", Imm(1));
    a.Op("STD", Ext(kGameTimer));
    a.Branch("BNE", stillPlaying);
    a.Op("CLR", Ext(kGameState));
    // Row 0's three score bytes, a nibble pair each, high half first.
    a.Op("LDX", Imm(kScore));
    a.Op("LDY", Imm(kCmosScoreRow));
    a.Bind(digits);
    a.Op("LDA", Ind(idx::Zero(IndexReg::X)));
    a.Op("LSRA");
    a.Op("LSRA");
    a.Op("LSRA");
    a.Op("LSRA");
    a.Op("STA", Ind(idx::PostInc(IndexReg::Y)));
    a.Op("LDA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("ANDA", Imm(0x0F));
    a.Op("STA", Ind(idx::PostInc(IndexReg::Y)));
    a.Op("CMPX", Imm(kScore + 3));
    a.Branch("BNE", digits);
    a.Bind(stillPlaying);
    a.Op("RTI");

    a.SetVector(Vector::Reset, reset);
    a.SetVector(Vector::Irq, irq);
    return a.Link();
}
}

int main(int argc, char** argv)
{
    return WriteBitmapRomSet(argc, argv, "plumora", Program, Overlay());
}
