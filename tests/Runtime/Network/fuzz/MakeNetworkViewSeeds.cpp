// Writes the seeds of the network views' fuzz target: well-formed inputs of
// each road, packed by the tests' senders.
//   make_network_view_seeds <folder>
#include "tests/Runtime/Network/NetworkSenders.h"

#include "Runtime/Network/DeltaStatePacker.h"

#include "External/NetworkKit/BitStream.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace NetworkKit;
using namespace nettest;

namespace
{
// Writes the road byte and then the message. The fuzz target takes the first byte modulo 6 as the
// road, so the roads 0 to 5 used below reach it unchanged. Returns false if the file can't be
// opened or closed.
bool WriteSeed(const std::string& folder, const char* name, uint8_t road, const BitStream& stream)
{
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fputc(road, file);
    std::fwrite(stream.GetData(), 1, stream.GetNumberOfBytesUsed(), file);
    return std::fclose(file) == 0;
}

// A timestamped Transform state message for a view.
BitStream TransformState(int id, const NetworkViewID& view, bool delta)
{
    // The order of the writes is the message format: timestamp identifier, eight-byte time, state
    // identifier, view, then the packed values.
    BitStream stream;
    stream.WriteUInt8(ID_TIMESTAMP);
    stream.WriteUInt64(1000);
    stream.WriteUInt8(uint8_t(id));
    view.Write(stream);
    std::vector<uint8_t> state;
    // With delta, the packer gets a state buffer that is still empty, so there are no earlier
    // values to compare with; without it, the packer gets null and keeps no state. The buffer is
    // declared before the packer because the packer works on it through a pointer.
    DeltaStatePacker packer(stream, delta ? &state : nullptr, nullptr, 0, false);
    Vector3f position(1.0f, 2.0f, 3.0f);
    Quaternionf rotation;
    Vector3f scale(1.0f, 1.0f, 1.0f);
    packer.Pack(position, 0.00001f);
    packer.Pack(rotation, 0.0001f);
    packer.Pack(scale, 0.00001f);
    return stream;
}
} // namespace

const char kUsage[] = "usage: make_network_view_seeds <folder>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string folder = argv[1];
    BitStream foo;
    foo.WriteInt32(7);
    foo.WriteCompressedString("hi");
    AssetGUID guid;
    // The same GUID that the fuzz target registers for its prefab, so the instantiate seed names a
    // prefab the server knows.
    guid.data[0] = 11;
    // The view identifiers match views the fuzz target sets up, such as Allocated(5) and Scene(3,
    // 0), so the seeds get past the view lookup. The chain stops at the first seed that fails, and
    // the later ones are then not written.
    const bool ok =
        WriteSeed(folder, "server-state-full", 0, TransformState(128, NetworkViewID::Allocated(5), true)) &&
        WriteSeed(folder, "server-state-delta", 0, TransformState(127, NetworkViewID::Allocated(5), true)) &&
        WriteSeed(folder, "client-state-full", 1, TransformState(128, NetworkViewID::Scene(3, 0), true)) &&
        WriteSeed(folder, "client-state-plain", 1, TransformState(127, NetworkViewID::Scene(6, 0), false)) &&
        WriteSeed(folder, "instantiate", 2,
                  InstantiateParameters(0, guid, 255, Vector3f(1, 2, 3), Quaternionf(),
                                        {NetworkViewID::Allocated(10), NetworkViewID::Allocated(11)})) &&
        WriteSeed(folder, "destroy", 3, DestroyParameters(NetworkViewID::Allocated(5))) &&
        WriteSeed(folder, "call-buffered", 4, CallParameters(NetworkViewID::Scene(3, 0), 6, foo)) &&
        WriteSeed(folder, "call-relayed", 4, CallParameters(NetworkViewID::Scene(3, 0), 3, foo, 0)) &&
        WriteSeed(folder, "call-on-client", 5, CallParameters(NetworkViewID::Scene(3, 0), 0, foo));
    if (!ok)
    {
        std::fprintf(stderr, "make_network_view_seeds: could not write to %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
