// A test ROM set for the Orbalon board whose program never reaches the
// driver's idle address: after reset it spins in a loop of its own at
// 0xE000. Written as base.bin and bank.bin into the folder given as the only
// argument; the start-up skip must give up after its bound.
#include "tools/m6809enc/BitmapRomSet.h"

#include <vector>

using namespace m6809enc;

namespace
{
bool Program(Assembler& a)
{
    Label reset = a.NewLabel("reset"), spin = a.NewLabel("spin");
    a.Org(0xD000);
    a.Bind(reset);
    a.Op("LDS", Imm(0xBF00));
    a.Op("JMP", Ext(spin));
    a.Org(0xE000);
    a.Bind(spin);
    a.Op("LDA", Imm(1));
    a.Branch("BRA", spin);
    a.SetVector(Vector::Reset, reset);
    return a.Link();
}
} // namespace

int main(int argc, char** argv)
{
    return WriteBitmapRomSet(argc, argv, "never-idle", Program, std::vector<uint8_t>(0x100, 0));
}
