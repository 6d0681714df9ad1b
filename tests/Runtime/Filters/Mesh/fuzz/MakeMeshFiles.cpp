// Writes mesh data with the player-data writer's mesh builder:
//
//   make_mesh_files seeds <folder>   the seeds of fuzz_mesh_read: the bytes
//                                    of meshes of several layouts, compressed
//                                    ones and ones the reader refuses
//   make_mesh_files fixture <file>   a serialized file holding a six-channel
//                                    quad (path ID 1) and its level-1
//                                    compressed copy (path ID 2)
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "tools/playerdata/BuiltinMeshes.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/PlayerDataWriter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A quad with all six channels.
void FillSixChannels(Mesh& mesh)
{
    // Goes through MeshSource for position, normal, first UV and tangent, then adds colour and
    // second UV directly in the vertex data.
    MeshSource source;
    const Vector3f corners[4] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}};
    for (const Vector3f& p : corners)
    {
        source.positions.push_back(p);
        source.normals.push_back(Vector3f(0, 0, -1));
        // Maps corner coordinates from -1..1 to 0..1, so corner (1, -1) gets the UV (1, 0).
        source.uv.push_back(Vector2f(p.x * 0.5f + 0.5f, p.y * 0.5f + 0.5f));
    }
    source.indices = {0, 2, 1, 1, 2, 3};
    // Comes after positions, normals, UVs and indices are filled in, so the whole source is there
    // to work from.
    ComputeTangents(source);
    FillMeshFromSource(mesh, source);
    VertexData& data = mesh.GetVertexData();
    // Widens the vertices to the full channel set. Resizing keeps the values already there, so the
    // loop below fills in just the two added channels.
    data.Resize(4, kChannelMaskAll);
    for (uint32_t i = 0; i < 4; ++i)
    {
        // The largest red value is 60 * 3 = 180, which still fits in a byte.
        data.MakeColorIterator()[i] = ColorRGBA(uint8_t(60 * i), 128, 255, 255);
        data.MakeUVIterator(1)[i] = data.MakeUVIterator(0)[i];
    }
    // The loop wrote through iterators straight into the vertex data, so the mesh is told
    // afterwards that its channels changed.
    mesh.SetChannelsDirty(kChannelMaskAll, false);
}

std::vector<uint8_t> Bytes(Mesh& mesh)
{
    dynamic_array<uint8_t> bytes;
    WriteObjectToBytes(mesh, bytes, 0);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

bool Write(const std::string& path, const std::vector<uint8_t>& bytes)
{
    if (WriteBytesToPath(bytes, path))
        return true;
    std::fprintf(stderr, "make_mesh_files: cannot write '%s'\n", path.c_str());
    return false;
}

bool WriteSeeds(const std::string& folder)
{
    // The writer serves here to create the meshes; each seed goes out as its own file through
    // Write, and WriteTo is not called.
    PlayerDataWriter writer("seeds.assets");
    int pathID = 1;
    // Each call takes the next path ID, so no two meshes share one.
    auto make = [&](const char* name) {
        Mesh* mesh = writer.Create<Mesh>(pathID++);
        mesh->SetName(name);
        return mesh;
    };
    // The results are joined with &=, which does not short-circuit: after one failed file the
    // others are still attempted, and the failure reaches the exit code.
    bool ok = true;
    Mesh* six = make("six");
    FillSixChannels(*six);
    ok &= Write(folder + "/six-channels", Bytes(*six));

    Mesh* cube = make("cube");
    MeshSource source;
    const char* name = nullptr;
    MakePrimitiveSource(10202, source, name);
    FillMeshFromSource(*cube, source);
    ok &= Write(folder + "/cube", Bytes(*cube));

    Mesh* skinned = make("skinned");
    FillSixChannels(*skinned);
    // One record per vertex of the quad, using one to four bones, with weights first and bone
    // indices second. The weights of each record add up to 1.
    const BoneInfluence influences[4] = {{{1, 0, 0, 0}, {0, 0, 0, 0}},
                                         {{0.5f, 0.5f, 0, 0}, {1, 2, 0, 0}},
                                         {{0.25f, 0.25f, 0.25f, 0.25f}, {0, 1, 2, 3}},
                                         {{0.7f, 0.2f, 0.1f, 0}, {3, 2, 1, 0}}};
    for (const BoneInfluence& influence : influences)
        skinned->GetSkin().push_back(influence);
    skinned->GetBindPoses().push_back(Matrix4x4f());
    ok &= Write(folder + "/skinned", Bytes(*skinned));
    // The plain bytes have to be written before this call, because the same mesh is reused for the
    // compressed seed. The cube below follows the same order.
    skinned->SetMeshCompression(1);
    ok &= Write(folder + "/skinned-compressed", Bytes(*skinned));
    cube->SetMeshCompression(3);
    ok &= Write(folder + "/cube-compressed", Bytes(*cube));

    // Meshes the reader refuses.
    Mesh* odd = make("odd");
    FillSixChannels(*odd);
    // The index buffer is an array of bytes with two per index. Six indices make 12 bytes, and one
    // more leaves half an index at the end.
    odd->GetIndexBuffer().push_back(1);
    ok &= Write(folder + "/odd-index-buffer", Bytes(*odd));
    Mesh* outside = make("outside");
    FillSixChannels(*outside);
    // Nine indices would need 18 bytes where the buffer holds 12.
    outside->GetSubMeshes()[0].indexCount = 9;
    ok &= Write(folder + "/sub-mesh-outside", Bytes(*outside));
    Mesh* far = make("far");
    FillSixChannels(*far);
    // Overwrites one byte of the first index, which then lies far beyond the quad's 4 vertices
    // while the buffer keeps its proper size.
    far->GetIndexBuffer()[0] = 200;
    ok &= Write(folder + "/index-too-large", Bytes(*far));
    return ok;
}

bool WriteFixture(const std::string& path)
{
    // Both meshes are filled the same way and differ in name and compression, so a reader can
    // compare the unpacked copy with the plain one.
    PlayerDataWriter writer(path);
    Mesh* plain = writer.Create<Mesh>(1);
    plain->SetName("Quad");
    FillSixChannels(*plain);
    Mesh* packed = writer.Create<Mesh>(2);
    packed->SetName("Packed Quad");
    FillSixChannels(*packed);
    packed->SetMeshCompression(1);
    return writer.WriteTo(path);
}
} // namespace

const char kUsage[] = "usage: make_mesh_files seeds <folder> | fixture <file>\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    // The count is tested first, so the arguments are compared only when both are present. Wrong
    // usage exits with 2, while a failed write exits with 1.
    if (argc != 3 || (std::strcmp(argv[1], "seeds") != 0 && std::strcmp(argv[1], "fixture") != 0))
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The main thread is recorded and the classes are registered before the manager and the first
    // object are made.
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    bool ok;
    {
        // The inner block destroys the manager before the classes are cleaned up below.
        PathNamePersistentManager manager(0, 2);
        ok = std::strcmp(argv[1], "seeds") == 0 ? WriteSeeds(argv[2]) : WriteFixture(argv[2]);
    }
    Object::CleanupAllClasses();
    return ok ? 0 : 1;
}
