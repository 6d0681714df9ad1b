// Reads random bytes as the serialized state of an object holding strings,
// arrays, typeless data, curves and references, over memory split into small
// blocks so that block boundaries and bulk reads are exercised. The first
// byte chooses the flags and whether a resource image is armed.
//
// Whatever was read must write back and read again to the same bytes.
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/SerializeObject.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/Log.h"
#include "tests/support/fuzz/SplitBlocks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Each run reads the input into one FuzzObject, writes it out, reads that output into a second
// object and writes again, then aborts unless the two outputs are identical. The input itself is
// not compared, since random bytes need not be in the form the writer produces. The same Transfer
// template serves reading and writing, so the order of its calls is the byte layout and both
// directions stay in step.
class FuzzObject : public Object
{
public:
    FuzzObject() : Object(kMemBaseObject, kCreateObjectFromLoadingThread) {}
    DECLARE_OBJECT_SERIALIZE(FuzzObject)

    bool armImage = false;
    std::string m_Text;
    std::vector<std::string> m_Words;
    std::vector<int> m_Numbers;
    dynamic_array<UInt8> m_Bytes;
    dynamic_array<Vector3f> m_Points;
    bool m_Flag = false;
    std::vector<UInt8> m_Typeless;
    AnimationCurve m_Curve;
    PPtr<Object> m_Reference;
    CachedPPtr<Object> m_Cached;
    std::vector<PPtr<Object>> m_References;
};

template <class TransferFunction>
void FuzzObject::Transfer(TransferFunction& transfer)
{
    // Only the binary reader is armed. The constexpr test drops the call from the other
    // instantiations, whose transfer types then need no such method.
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (armImage)
            transfer.ArmResourceImage(kResourceImageNormal);
    transfer.Transfer(m_Text, "m_Text");
    transfer.Transfer(m_Words, "m_Words");
    transfer.Transfer(m_Numbers, "m_Numbers");
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
        if (armImage)
            transfer.ArmResourceImage(kResourceImageNormal);
    transfer.Transfer(m_Bytes, "m_Bytes");
    transfer.Transfer(m_Points, "m_Points");
    transfer.Transfer(m_Flag, "m_Flag");
    // The bool takes one byte, so the stream is brought back to an aligned position before the
    // typeless header.
    transfer.Align();
    // When writing, this is the length to store. When reading, the header call replaces it with
    // the length found in the stream.
    SInt32 size = SInt32(m_Typeless.size());
    transfer.TransferTypelessDataHeader(size, "m_Typeless");
    // The buffer has to reach its new length before the next call fills it through a raw pointer.
    if (transfer.IsReading())
        m_Typeless.resize(size_t(size));
    transfer.TransferTypelessData(size, m_Typeless.empty() ? nullptr : m_Typeless.data());
    transfer.Transfer(m_Curve, "m_Curve");
    transfer.Transfer(m_Reference, "m_Reference");
    transfer.Transfer(m_Cached, "m_Cached");
    transfer.Transfer(m_References, "m_References", kMetaStrongReference);
}
IMPLEMENT_OBJECT_SERIALIZE(FuzzObject)

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Flags and images are set before BeginRead, and EndRead closes the read once the object is done.
// The blocks are declared before the reader, so they outlive it.
void ReadBlocks(FuzzObject& object, const uint8_t* data, size_t size, uint32_t flags, ResourceImage* image)
{
    fuzzsupport::SplitBlocks blocks(data, size);
    MemoryCacherReadBlocks reader = blocks.MakeReader();
    BinaryReadTransfer transfer;
    transfer.SetFlags(flags);
    transfer.SetResourceImages(nullptr, image, nullptr);
    transfer.GetCachedReader().BeginRead(reader, 0, size);
    object.ReadBinary(transfer);
    transfer.GetCachedReader().EndRead();
}

// Sends console output to /dev/null. The destructor resets the stream before closing the file, so
// that nothing is logged to a closed handle.
struct QuietConsole
{
    QuietConsole() : file(std::fopen("/dev/null", "w")) { SetConsoleStream(file); }
    ~QuietConsole()
    {
        SetConsoleStream(nullptr);
        if (file != nullptr)
            std::fclose(file);
    }
    FILE* file;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the console is redirected once per process and not on every input.
    static QuietConsole quiet;
    if (size == 0)
        return 0;
    const uint8_t options = data[0];
    ++data;
    --size;

    // Bytes of the input double as a resource image.
    static ResourceImage* image = nullptr;
    // The image is made on the first non-empty input and kept for the rest of the process.
    if (image == nullptr)
    {
        const char* path = "/tmp/fuzz_serialized_object.res";
        if (FILE* f = std::fopen(path, "wb"))
        {
            // The text is shorter than the array, and the remainder of the 64 bytes is zero.
            const char bytes[64] = "resource image bytes for the fuzz target";
            std::fwrite(bytes, 1, sizeof bytes, f);
            std::fclose(f);
        }
        image = new ResourceImage(path, false);
    }

    FuzzObject object;
    object.armImage = (options & 2) != 0;
    // Bit 0 sets the file-reference flag, bit 1 arms the image and bit 2 supplies it. Arming and
    // supplying are independent: options 2 arms with no image present, options 6 arms with one.
    ReadBlocks(object, data, size, (options & 1) ? uint32_t(kTransferFileReferences) : 0u, (options & 4) ? image : nullptr);
    object.armImage = false;

    dynamic_array<uint8_t> first;
    // Both writes and the second read use flags 0 whatever the input chose, so the two outputs
    // share one layout.
    WriteObjectToBytes(object, first, 0);
    FuzzObject again;
    ReadObjectFromBytes(again, first, 0);
    dynamic_array<uint8_t> second;
    WriteObjectToBytes(again, second, 0);
    Check(first.size() == second.size());
    // The sizes are already known to match here, so the comparison stays inside both buffers. An
    // empty result skips memcmp, as its data pointer may be null.
    Check(first.size() == 0 || std::memcmp(first.data(), second.data(), first.size()) == 0);
    return 0;
}
