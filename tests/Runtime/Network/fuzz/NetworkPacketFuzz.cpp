// The network kit's parsers over arbitrary bytes: the remote procedure call
// framing, and the bit stream's reads of every kind in turn.
#include "External/NetworkKit/BitStream.h"
#include "External/NetworkKit/NetworkTypes.h"
#include "External/NetworkKit/RakPeerInterface.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    NetworkKit::RPCFrame frame;
    NetworkKit::ParseRPCFrame(data, size, frame);

    NetworkKit::BitStream stream(data, size);
    for (int round = 0; round < 64 && stream.GetNumberOfUnreadBits() > 0; ++round)
    {
        uint32_t bits = 0;
        std::string text;
        NetworkKit::SystemAddress address;
        NetworkKit::RakNetGUID guid;
        bool bit = false;
        stream.Read(bit);
        stream.ReadBits(bits, int(round % 33));
        stream.ReadCompressedString(text);
        address.Read(stream);
        guid.Read(stream);
    }
    return 0;
}
