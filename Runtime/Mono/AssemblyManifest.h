// The manifest of a Data folder's script assemblies, and the checks the
// player makes on an assembly's bytes before the managed runtime sees them.
//
// The data builder writes "assemblies.manifest" beside "mainData": one line per
// assembly it wrote into Managed/, "<SHA-256 in hex> <length> <path>", the path
// relative to the Data folder ("Managed/DovedArizez.dll"); '#' starts a
// comment line. The player refuses an assembly whose bytes do not match its
// line, or that has no line.
//
// The digest guards against damage (a bad copy, a failing disk), not against
// someone who can write the Data folder: such a person can write the manifest
// too.
//
// CheckAssemblyMetadata goes further for any assembly, listed or not: it walks
// the file's headers, streams and metadata tables and refuses one whose
// indices point outside their tables or heaps, which the runtime's metadata
// reader would otherwise assert on or read past while the class tables are
// built. It then walks every method body (header, instructions, exception
// clauses) and refuses one whose tokens name the wrong table or a row that
// does not exist, or whose branches leave the body's instructions, which the
// runtime would assert on when it compiles the method. It reads nothing
// outside the given bytes, in one pass over each body.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

// "assemblies.manifest", relative to the Data folder.
extern const char* const kAssemblyManifestName;

struct AssemblyManifestEntry
{
    std::string digest; // SHA-256 as 64 lower-case hex digits
    int64_t length = 0;
};

// Keyed by the path relative to the Data folder.
typedef std::map<std::string, AssemblyManifestEntry> AssemblyManifest;

// The SHA-256 digest of the bytes as 64 lower-case hex digits.
std::string AssemblyDigest(const void* data, size_t size);

// Reads the manifest's text; false with why (naming the line) when a line is
// not "<digest> <length> <path>".
bool ParseAssemblyManifest(const std::string& text, AssemblyManifest& manifest, std::string& why);
std::string FormatAssemblyManifest(const AssemblyManifest& manifest);

// Empty when the bytes are what the manifest lists for the path, else what
// is wrong ("the manifest does not list it", a length or digest mismatch).
std::string CheckAssemblyAgainstManifest(const AssemblyManifest& manifest, const std::string& relativePath,
                                         const std::string& bytes);

// True when the bytes hold a readable assembly image as far as its headers,
// streams, tables, heap references and method bodies go; false with why
// otherwise (for a body: "method <type>.<name>, IL offset 0x<offset>: <fault>").
bool CheckAssemblyMetadata(const uint8_t* data, size_t size, std::string& why);
