// Hand-written mesh sources (data/meshes/*.obj): the OBJ subset of vertex
// positions (v), texture coordinates (vt), normals (vn) and faces (f, a fan
// for more than three corners, 1-based or negative indices). A group line
// (g) after faces starts a new sub-mesh. Comments (#) and the object,
// smoothing and material lines (o, s, usemtl, mtllib) are skipped. Coordinates are the engine's (y up, left-handed) and front faces
// wind clockwise, so nothing is converted. Tangents are computed when the
// file has texture coordinates and normals.
#pragma once

#include "tools/playerdata/BuiltinMeshes.h"

#include <string>

// False with a message "<path>:<line>: <what>" in error.
bool ParseMeshSource(const std::string& text, const std::string& path, MeshSource& out, std::string& error);
bool ReadMeshSourceFile(const std::string& path, MeshSource& out, std::string& error);

class Mesh;

// Fills mesh from the source file and sets its compression level (0 to 3).
bool BuildMeshFromSourceFile(Mesh& mesh, const std::string& path, int compression, std::string& error);
