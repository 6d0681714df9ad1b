// The home-made Orbalon ROM set: base.bin (the 12 KB fixed ROM, 0xD000-0xFFFF)
// and bank.bin (banks 1-3 of the bank store), written into the folder given
// as the only argument.
//
// The program sets the 16 palette registers from bank 1 (read through the
// bank window while the writes reach the registers below it), fills the video
// RAM with colour bars whose column bytes also come from bank 1, copies the
// title's name in large white capitals over the bars from bank 1, turns the
// bank window off, sets PIA 1 up (port B, the sound port, all outputs; CA1,
// the vertical blank, raising IRQ on its rising edge), enables IRQ and waits
// in its idle loop at 0xD76C. Each IRQ counts the frame, writes the low byte
// of the count into palette register 15 (the right-hand pixels of the bottom
// band) and issues the sound command of the count's low four bits, if any,
// after the idle value 0x3F.
//
// A coin (control bit 0x1000, PIA 1 port A bit 4) gives a credit; start
// (0x20, PIA 0 port A bit 5) with a credit begins a game: the game byte
// 0xA1C9 becomes 1, the ship faces right (0xA0BB = 3), the BCD score at
// 0xA1C3-0xA1C5 is cleared and the sound code 0 is issued once (the stop-all
// command 44). During a game the frame's sound table is silent and every
// frame with the fire bit (0x1, PIA 0 port A bit 0) held adds 10 points.
// After 300 frames (5 s) the game ends: 0xA1C9 = 0, the hold byte 0xA001 = 0
// (never 0x55), and the score's six digits go into row 0 of the CMOS
// high-score table (CMOS bytes 29-34), its initials left as they are. The
// cabinet's test input (coin and start, then fire held to the end) reaches
// 3000 points. Until a coin comes the attract frames are those listed below.
//
// After SkipStartup (its 500 frames leave the count at 500) the first ten
// frames report:
//   frame 1: (3,1)
//   frame 2: (10,1) (3,2)
//   frame 4: (16,0)
//   frame 5: (3,5)
//   frame 6: (10,5) (10,41) (10,48) (10,49) (3,48)
//   frame 8: (3,7)
//   frame 9: (16,0)
//   frame 10: (3,9)
#include "tools/m6809enc/BitmapRomSet.h"
#include "tools/romsets/TitleLettering.h"

#include <vector>

using namespace m6809enc;

namespace
{
constexpr uint16_t kBankRegister = 0xD000;
constexpr uint16_t kWindow = 0xC000;       // bank window over the I/O page
constexpr uint16_t kPia1PortA = 0xCC00;    // and CRA at 0xCC01
constexpr uint16_t kPia1PortB = 0xCC02;    // the sound port; CRB at 0xCC03
constexpr uint16_t kPia0PortA = 0xCC04;    // and CRA at 0xCC05
constexpr uint16_t kFrameCount = 0xA002;   // 16 bits
constexpr uint16_t kGameHold = 0xA001;     // 0x55 would hold the cabinet's end-of-game report
constexpr uint16_t kCredits = 0xA010;
constexpr uint16_t kGameTimer = 0xA012;    // 16 bits, frames left
constexpr uint16_t kFacing = 0xA0BB;
constexpr uint16_t kScore = 0xA1C3;        // three BCD bytes
constexpr uint16_t kGameActive = 0xA1C9;
constexpr uint16_t kCmosScoreRow = 0xC400 + 29; // CMOS byte 29: row 0's first digit
constexpr int kGameFrames = 300;
constexpr int kPointsPerFrame = 0x10;      // BCD 10
constexpr uint16_t kIdle = 0xD76C;
constexpr int kTopLines = 192;             // bars above, band below

// Bank 1 layout (offsets in the bank, seen at 0xC000 + offset).
constexpr uint16_t kPaletteBytes = 0x000;
constexpr uint16_t kTopColumns = 0x100;    // one byte per video column
constexpr uint16_t kBottomColumns = 0x200;
constexpr uint16_t kName = 0x300;          // the name's picture, column by column

// The title's name: capitals three pixels a glyph pixel, white on black with
// a black margin of three pixels, copied over the bars from line kNameLine
// and video column kNameColumn (two pixels a column).
const romsets::TitleLettering kLettering("ORBALON", 3);
constexpr int kNameMargin = 3;
const int kNameColumns = (kLettering.width() + 2 * kNameMargin + 1) / 2;
const int kNameLines = kLettering.height() + 2 * kNameMargin;
const int kNameColumn = (154 - kNameColumns) / 2;
constexpr int kNameLine = 40;

// Sound command by frame count AND 15; 0 issues none.
constexpr uint8_t kSoundTable[16] = {0x03, 0, 0x04, 44, 0, 0x01, 0x02, 0, 44, 0x05, 48, 0, 0x07, 44, 0x09, 0};

std::vector<uint8_t> Bank()
{
    std::vector<uint8_t> bank(0x3000, 0xFF);
    const uint8_t palette[16] = {0x00, 0x07, 0x38, 0xC0, 0x3F, 0xC7, 0xF8, 0xFF,
                                 0x5A, 0x24, 0x92, 0x49, 0x1B, 0xA4, 0x6D, 0x80};
    for (int i = 0; i < 16; ++i)
        bank[kPaletteBytes + i] = palette[i];
    for (int c = 0; c < 154; ++c)
    {
        // Eight bars of palette colours 1-8, both pixels of a byte alike.
        bank[kTopColumns + c] = static_cast<uint8_t>((c * 8 / 154 + 1) * 0x11);
        // Colours 9-14 on the left pixel, the cycled colour 15 on the right.
        bank[kBottomColumns + c] = static_cast<uint8_t>(((9 + (c / 26) % 6) << 4) | 15);
    }
    // The name: colour 7 (white) on colour 0, the left pixel in the high
    // nibble.
    for (int c = 0; c < kNameColumns; ++c)
        for (int line = 0; line < kNameLines; ++line)
        {
            const int x = 2 * c - kNameMargin, y = line - kNameMargin;
            const int left = kLettering.At(x, y) ? 7 : 0, right = kLettering.At(x + 1, y) ? 7 : 0;
            bank[size_t(kName + c * kNameLines + line)] = static_cast<uint8_t>((left << 4) | right);
        }
    return bank;
}

bool Program(Assembler& a)
{
    Label reset = a.NewLabel("reset"), palette = a.NewLabel("palette"), column = a.NewLabel("column"),
          top = a.NewLabel("top"), bottom = a.NewLabel("bottom"), idle = a.NewLabel("idle"), irq = a.NewLabel("irq"),
          playing = a.NewLabel("playing"), noCoin = a.NewLabel("noCoin"), attract = a.NewLabel("attract"),
          noPoints = a.NewLabel("noPoints"), stillPlaying = a.NewLabel("stillPlaying"), digits = a.NewLabel("digits"),
          nameColumn = a.NewLabel("nameColumn"), nameLine = a.NewLabel("nameLine");
    a.Org(0xD000);
    a.Bind(reset);
    a.Op("LDS", Imm(0xBF00));
    a.Op("LDA", Imm(1));
    a.Op("STA", Ext(kBankRegister));
    // Each window byte is read from bank 1 and written to the palette
    // register at the same address.
    a.Op("LDX", Imm(kWindow));
    a.Bind(palette);
    a.Op("LDA", Ind(idx::Zero(IndexReg::X)));
    a.Op("STA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("CMPX", Imm(kWindow + 16));
    a.Branch("BNE", palette);
    // Colour bars: X walks the video RAM column by column, Y the column table.
    a.Op("LDX", Imm(0x0000));
    a.Op("LDY", Imm(kWindow + kTopColumns));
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
    a.Op("CMPY", Imm(kWindow + kTopColumns + 154));
    a.Branch("BNE", column);
    // The name over the bars, column by column from bank 1.
    a.Op("LDX", Imm(kNameColumn * 256 + kNameLine));
    a.Op("LDY", Imm(kWindow + kName));
    a.Bind(nameColumn);
    a.Op("LDB", Imm(kNameLines));
    a.Bind(nameLine);
    a.Op("LDA", Ind(idx::PostInc(IndexReg::Y)));
    a.Op("STA", Ind(idx::PostInc(IndexReg::X)));
    a.Op("DECB");
    a.Branch("BNE", nameLine);
    a.Op("LEAX", Ind(idx::Offset16(IndexReg::X, 256 - kNameLines)));
    a.Op("CMPY", Imm(kWindow + kName + kNameColumns * kNameLines));
    a.Branch("BNE", nameColumn);
    // Bank 0: the I/O page is readable again.
    a.Op("CLRA");
    a.Op("STA", Ext(kBankRegister));
    // PIA 1: DDRB (CRB bit 2 = 0) all outputs, then the port B data register;
    // CRA: CA1 rising edge raises IRQA, port A data register.
    a.Op("STA", Ext(kPia1PortB + 1));
    a.Op("LDA", Imm(0xFF));
    a.Op("STA", Ext(kPia1PortB));
    a.Op("LDA", Imm(0x04));
    a.Op("STA", Ext(kPia1PortB + 1));
    a.Op("LDA", Imm(0x07));
    a.Op("STA", Ext(kPia1PortA + 1));
    // PIA 0 port A: all inputs (DDRA stays 0), the data register.
    a.Op("LDA", Imm(0x04));
    a.Op("STA", Ext(kPia0PortA + 1));
    a.Op("LDD", Imm(0));
    a.Op("STD", Ext(kFrameCount));
    a.Op("ANDCC", Imm(0xEF));
    a.Op("JMP", Ext(idle));

    a.Org(kIdle);
    a.Bind(idle);
    a.Branch("BRA", idle);

    a.Org(0xD800);
    a.Bind(irq);
    a.Op("LDA", Ext(kPia1PortA)); // clears the CA1 flag, IRQA drops
    a.Op("LDD", Ext(kFrameCount));
    a.Op("ADDD", Imm(1));
    a.Op("STD", Ext(kFrameCount));
    a.Op("STB", Ext(0xC00F));
    a.Op("LDA", Ext(kGameActive));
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
    a.Op("LDA", Imm(1));
    a.Op("STA", Ext(kGameActive));
    a.Op("LDA", Imm(3));
    a.Op("STA", Ext(kFacing));
    a.Op("CLR", Ext(kScore));
    a.Op("CLR", Ext(kScore + 1));
    a.Op("CLR", Ext(kScore + 2));
    a.Op("LDD", Imm(kGameFrames));
    a.Op("STD", Ext(kGameTimer));
    a.Op("LDA", Imm(0x3F));
    a.Op("STA", Ext(kPia1PortB));
    a.Op("LDA", Imm(44));
    a.Op("STA", Ext(kPia1PortB));
    a.Op("RTI");
    a.Bind(attract);
    a.Op("LDB", Ext(kFrameCount + 1));
    a.Op("ANDB", Imm(15));
    EmitSoundCommandAndReturn(a, kPia1PortB, kSoundTable);

    // A game frame: points while fire is held, then the clock.
    a.Bind(playing);
    a.Op("LDA", Ext(kPia0PortA));
    a.Op("ANDA", Imm(0x01));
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
    a.Op("CLR", Ext(kGameActive));
    a.Op("CLR", Ext(kGameHold));
    // Row 0's six digits, one a CMOS byte, most significant first.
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
    return WriteBitmapRomSet(argc, argv, "orbalon", Program, Bank());
}
