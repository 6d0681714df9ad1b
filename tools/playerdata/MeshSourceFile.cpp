/*
 * Turns OBJ text into a MeshSource and fills an engine mesh from it. BuildMeshFromSourceFile
 * checks the compression level and loads the text through ReadMeshSourceFile, which passes it to
 * ParseMeshSource for a single pass over the lines. Vertex data collect in lists and face corners
 * look them up by index, so data must stand above the faces that use them. When any step fails,
 * error is set and neither out nor the mesh is changed.
 */
#include "tools/playerdata/MeshSourceFile.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Utilities/File.h"

#include <map>
#include <sstream>
#include <tuple>
#include <vector>

namespace
{
// A 1-based or negative (from the end) index into a list of count items;
// -1 when it is outside.
int Resolve(long index, size_t count)
{
    // With four items, 1 gives 0 and 4 gives 3, while -1 gives 3 and -4 gives 0. Zero passes
    // neither test, so it ends as -1, like 5 or -5.
    if (index > 0 && size_t(index) <= count)
        return int(index - 1);
    if (index < 0 && size_t(-index) <= count)
        return int(long(count) + index);
    return -1;
}
} // namespace

bool ParseMeshSource(const std::string& text, const std::string& path, MeshSource& out, std::string& error)
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    // Maps a resolved (position, uv, normal) triple to its output vertex, so corners that agree in
    // all three share one vertex. A part the corner lacks is -1.
    std::map<std::tuple<int, int, int>, uint16_t> corners;
    // Built locally and moved into out only at the end, so a failed parse leaves out as it was.
    MeshSource source;
    bool withUV = false, withNormals = false, first = true;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNumber;
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string keyword;
        if (!(words >> keyword))
            continue;
        if (keyword == "v" || keyword == "vn")
        {
            Vector3f v;
            if (!(words >> v.x >> v.y >> v.z))
                return fail("'" + keyword + "' needs three numbers");
            (keyword == "v" ? positions : normals).push_back(v);
        }
        else if (keyword == "vt")
        {
            Vector2f uv;
            if (!(words >> uv.x >> uv.y))
                return fail("'vt' needs two numbers");
            uvs.push_back(uv);
        }
        else if (keyword == "f")
        {
            std::vector<uint16_t> face;
            std::string corner;
            while (words >> corner)
            {
                long p = 0, t = 0, n = 0;
                char slash = 0;
                std::istringstream parts(corner);
                if (!(parts >> p))
                    return fail("'" + corner + "' is not a face corner");
                bool hasT = false, hasN = false;
                if (parts >> slash)
                {
                    // For '1//3' the next character is already the second slash, so there is no uv
                    // and the read below takes the slash and the normal. For '1/2' no second slash
                    // follows and hasN stays false.
                    if (parts.peek() != '/')
                        hasT = bool(parts >> t);
                    if (parts >> slash)
                        hasN = bool(parts >> n);
                }
                // Indices resolve against what has been read so far: -1 is the latest entry above
                // this line.
                const int pi = Resolve(p, positions.size());
                const int ti = hasT ? Resolve(t, uvs.size()) : -1;
                const int ni = hasN ? Resolve(n, normals.size()) : -1;
                if (pi < 0 || (hasT && ti < 0) || (hasN && ni < 0))
                    return fail("'" + corner + "' refers to nothing");
                // The first corner fixes the parts for the whole file, because uv and normals run
                // parallel to positions and must keep the same length.
                if (first)
                {
                    withUV = hasT;
                    withNormals = hasN;
                    first = false;
                }
                else if (withUV != hasT || withNormals != hasN)
                    return fail("every face corner must give the same parts");
                const auto key = std::make_tuple(pi, ti, ni);
                auto found = corners.find(key);
                if (found == corners.end())
                {
                    // Indices are 16-bit, so the last vertex number is 65535. The test comes
                    // before the insertion and still allows exactly 65536 vertices.
                    if (source.positions.size() >= 65536)
                        return fail("more than 65536 distinct vertices");
                    found = corners.emplace(key, uint16_t(source.positions.size())).first;
                    source.positions.push_back(positions[size_t(pi)]);
                    if (hasT)
                        source.uv.push_back(uvs[size_t(ti)]);
                    if (hasN)
                        source.normals.push_back(normals[size_t(ni)]);
                }
                face.push_back(found->second);
            }
            if (face.size() < 3)
                return fail("a face needs three corners");
            // Corners a b c d e become the triangles abc, acd and ade.
            for (size_t k = 1; k + 1 < face.size(); ++k)
                source.indices.insert(source.indices.end(), {face[0], face[k], face[k + 1]});
        }
        else if (keyword == "g")
        {
            // A group after faces starts the next sub-mesh.
            const uint32_t start = uint32_t(source.indices.size());
            // A group before any face, or right after another group, adds nothing. After two
            // triangles the next group records 6.
            if (start > 0 && (source.subMeshStarts.empty() || source.subMeshStarts.back() != start))
                source.subMeshStarts.push_back(start);
        }
        else if (keyword != "o" && keyword != "s" && keyword != "usemtl" && keyword != "mtllib")
            return fail("unknown line '" + keyword + "'");
    }
    if (source.indices.empty())
    {
        lineNumber = 0;
        return fail("no faces");
    }
    if (withUV && withNormals)
        ComputeTangents(source);
    out = std::move(source);
    return true;
}

bool ReadMeshSourceFile(const std::string& path, MeshSource& out, std::string& error)
{
    std::string text;
    if (!ReadWholeFile(path, text))
    {
        error = path + ": cannot be read";
        return false;
    }
    return ParseMeshSource(text, path, out, error);
}

bool BuildMeshFromSourceFile(Mesh& mesh, const std::string& path, int compression, std::string& error)
{
    if (compression < 0 || compression > 3)
    {
        error = path + ": compression " + std::to_string(compression) + " is not 0 to 3";
        return false;
    }
    MeshSource source;
    if (!ReadMeshSourceFile(path, source, error))
        return false;
    FillMeshFromSource(mesh, source);
    mesh.SetMeshCompression(compression);
    return true;
}
