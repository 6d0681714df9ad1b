// TMS34010Core opcode tables: the default handlers, the registration helpers
// and the extension-word reader of the decoders.
#include <new>

#include "Assets/Cabinets/Code/TMS34010/TMS34010Core.h"
#include "Assets/Cabinets/Code/TMS34010/TMS34010Internal.h"

void TMS34010Core::set_opcode_handlers(uint32_t word, Executor executor, Decoder decoder)
{
    executor_table[word & 0xFFFF] = executor;
    decoder_table[word & 0xFFFF] = decoder;
}

void TMS34010Core::register_opcode(Executor executor, Decoder decoder, uint32_t match, uint32_t mask)
{
    for (uint32_t w = 0; w < 65536; ++w)
        if ((w & mask) == match)
            set_opcode_handlers(w, executor, decoder);
}

uint32_t TMS34010Core::next_extension_word()
{
    // Words beyond the end of the program ROM read as all ones.
    const uint32_t i = decode_cursor++;
    if (i >= code_record_count)
        return 0xFFFF;
    return tms::load16(host_address(board.rom_start + 16u * i));
}

uint32_t TMS34010Core::next_extension_long()
{
    const uint32_t low = next_extension_word();
    return low | (next_extension_word() << 16);
}

void TMS34010Core::illegal_opcode(TMS34010Core& c, uint32_t, uint32_t) { c.cycles_left = 1; }

void TMS34010Core::decode_opcode_word(TMS34010Core&, uint32_t word, DecodedWord& out) { out.operand0 = word; }

// The records after the program: sequential flow that runs off the end of the
// ROM stays here and ends each line at once.
void TMS34010Core::sentinel(TMS34010Core& c, uint32_t, uint32_t)
{
    c.cycles_left = 1;
    c.pc_record = c.code_records + c.code_record_count;
}
