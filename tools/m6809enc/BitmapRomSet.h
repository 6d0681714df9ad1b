// What the home-made 6809 bit-mapped ROM set builders share: the IRQ's sound
// command tail and the program's main, which writes base.bin (the 12 KB fixed
// ROM, 0xD000-0xFFFF of the image) and bank.bin into the folder given as the
// only argument.
#pragma once

#include "tools/m6809enc/M6809Encoder.h"

#include <cstdint>
#include <vector>

namespace m6809enc
{
// With B = frame count AND 15: loads entry B of the 16-byte table `sounds`
// and, when it is not 0, writes the idle value 0x3F and then the entry to the
// sound port; then RTI. Binds the table's label after the RTI and emits it.
void EmitSoundCommandAndReturn(Assembler& a, uint16_t soundPort, const uint8_t (&table)[16]);

// The builder's main: `program` assembles into the assembler (false on
// errors, which are printed prefixed with `name`); the fixed ROM and `bank`
// are then written. 0 on success (and for --help, which prints the usage), 1
// on a failure, 2 on a wrong command line.
int WriteBitmapRomSet(int argc, char** argv, const char* name, bool (*program)(Assembler&),
                      const std::vector<uint8_t>& bank);
}
