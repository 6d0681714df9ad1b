// meshdump: prints one mesh of a serialized file: its sub-meshes, channel
// mask, streams, channel offsets, vertex count and bounds.
//
//   meshdump <file> <path ID>
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/Word.h"
#include "tools/playerdata/PlayerDataClasses.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
void PrintVector(const char* label, const Vector3f& v)
{
    std::printf("%s (%g, %g, %g)", label, double(v.x), double(v.y), double(v.z));
}

// Reads the mesh through its const accessors only, so the caller keeps ownership and deletes the
// object afterwards.
void Dump(const Mesh& mesh, int pathID)
{
    std::printf("mesh \"%s\" path ID %d compression %d\n", mesh.GetName(), pathID, mesh.GetMeshCompression());
    std::printf("sub-meshes: %d\n", mesh.GetSubMeshCount());
    for (int i = 0; i < mesh.GetSubMeshCount(); ++i)
    {
        const SubMesh& s = mesh.GetSubMesh(i);
        std::printf("  %d: first byte %u, indices %u, strip %u, triangles %u, first vertex %u, vertices %u,", i,
                    s.firstByte, s.indexCount, s.isTriStrip, s.triangleCount, s.firstVertex, s.vertexCount);
        PrintVector(" center", s.localAABB.m_Center);
        PrintVector(" extent", s.localAABB.m_Extent);
        std::printf("\n");
    }
    const VertexData& data = mesh.GetVertexData();
    std::printf("channel mask: %u\n", data.GetChannelMask());
    std::printf("streams:\n");
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = data.GetStream(s);
        std::printf("  %d: mask %u, offset %u, stride %u, align %u\n", s, stream.channelMask, stream.offset,
                    stream.stride, stream.align);
    }
    std::printf("channel offsets:");
    for (int c = 0; c < kShaderChannelCount; ++c)
        std::printf(" %d", data.GetChannel(c).offset);
    std::printf("\n");
    std::printf("vertex count: %u\n", data.GetVertexCount());
    std::printf("data size: %u\n", data.GetDataSize());
    // The index buffer is held as raw bytes, two per index, so a buffer of 72 bytes prints as 36
    // indices.
    std::printf("index count: %u\n", mesh.GetIndexBuffer().size() / 2);
    PrintVector("bounds: center", mesh.GetLocalAABB().m_Center);
    PrintVector(" extent", mesh.GetLocalAABB().m_Extent);
    std::printf("\n");
}
} // namespace

const char kUsage[] = "usage: meshdump <file> <path ID>\n";

int main(int argc, char** argv)
{
    // Tested before the argument count, because a lone --help would otherwise fall into the usage
    // error below. Help that was asked for goes to stdout with status 0; a wrong call prints the
    // same text to stderr with status 2.
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    char* end = nullptr;
    const long pathID = std::strtol(argv[2], &end, 10);
    // The first test catches text with no leading number, such as "abc" or an empty argument; the
    // second catches a number with a tail, such as "12x".
    if (end == argv[2] || *end != '\0')
    {
        std::fprintf(stderr, "meshdump: '%s' is not a path ID\n", argv[2]);
        return 2;
    }
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    // Stays 1 on the failure paths below and becomes 0 only once a mesh has been printed.
    int status = 1;
    {
        // The block ends the lifetime of the manager and the file before Object::CleanupAllClasses
        // runs. The file is declared after the manager, so it is destroyed first.
        PathNamePersistentManager manager(0, 2);
        const std::string path = argv[1];
        // Only the last path component is compared, ignoring case, so a copy of the built-in
        // resources file in another directory gets the same option.
        const uint32_t options =
            CompareCaseInsensitive(PathLastComponent(path), PathLastComponent(kDefaultResourcesPath)) == 0
                ? uint32_t(kTransferBuiltinResources)
                : 0u;
        SerializedFile file;
        if (!file.OpenFile(path, nullptr, 7168, 2, options, 0))
            std::fprintf(stderr, "meshdump: '%s' is not a readable serialized file\n", path.c_str());
        else
        {
            Object* object = nullptr;
            file.ReadObject(int(pathID), 0, kCreateObjectDefault, false, object, nullptr);
            // The uncast pointer is kept as well, because an object of another class fails the
            // cast and must still be deleted below.
            Mesh* mesh = dynamic_pptr_cast<Mesh>(object);
            if (mesh == nullptr)
                std::fprintf(stderr, "meshdump: no mesh at path ID %ld of '%s'\n", pathID, path.c_str());
            else
            {
                Dump(*mesh, int(pathID));
                status = 0;
            }
            if (object != nullptr)
                DeleteObjectWithLabel(object);
        }
    }
    Object::CleanupAllClasses();
    return status;
}
