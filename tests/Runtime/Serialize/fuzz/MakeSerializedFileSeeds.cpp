// Writes the seeds of fuzz_serialized_file with the player-data writer: the
// sample scene and files of every layout, plus files the reader refuses.
// Each seed is one options byte followed by the file.
//
//   make_serialized_file_seeds <folder>
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tools/playerdata/PlayerDataClasses.h"
#include "tools/playerdata/PlayerDataWriter.h"
#include "tools/playerdata/SampleScene.h"
#include "tools/playerdata/SerializedFileBuilder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Each seed starts as a SerializedFileDescription, usually a new copy of Small() with one or two
// members changed, which BuildSerializedFile turns into bytes and WriteSeed stores behind an
// options byte. The results are chained through ok, so after the first failure no further seed is
// built or written and the exit code is 1. Because the description is reused, a change carries
// into the next seed unless d is assigned again.
bool WriteSeed(const std::string& folder, const char* name, uint8_t options, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> seed(1, options);
    seed.insert(seed.end(), file.begin(), file.end());
    return WriteBytesToPath(seed, folder + "/" + name);
}

// Three objects and two external files. The path IDs 1, 2, 5 leave a gap, and each object's 12
// bytes repeat its own ID, so the data shows which object it belongs to.
SerializedFileDescription Small()
{
    SerializedFileDescription d;
    for (int pathID : {1, 2, 5})
    {
        SerializedObjectRecord record;
        record.pathID = pathID;
        record.classID = 5;
        record.typeID = 5;
        record.bytes.assign(12, uint8_t(pathID));
        d.objects.push_back(record);
    }
    FileIdentifier external;
    external.pathName = "sharedassets0.assets";
    external.type = 2;
    external.guid[1] = 0x12345678;
    d.externals.push_back(external);
    // The same record is pushed again with another path, so both externals share the type and the
    // GUID.
    external.pathName = "library/duzad default resources";
    d.externals.push_back(external);
    return d;
}
} // namespace

const char kUsage[] = "usage: make_serialized_file_seeds <folder>\n";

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
    Object::RecordMainThread();
    RegisterPlayerDataClasses();
    bool ok;
    {
        // The block destroys the manager and the writer before CleanupAllClasses runs at the end.
        PathNamePersistentManager manager(0, 2);
        SerializedFileDescription scene;
        PlayerDataWriter writer("sample.assets");
        ok = BuildSampleScene(writer) && writer.Describe(scene) &&
             WriteSeed(folder, "sample_scene", 0, BuildSerializedFile(scene));
    }
    SerializedFileDescription d = Small();
    ok = ok && WriteSeed(folder, "version9", 0, BuildSerializedFile(d));
    d.endianness = 1;
    ok = ok && WriteSeed(folder, "version9_big_endian", 0, BuildSerializedFile(d));
    d = Small();
    d.longPathIDs = true;
    // This ID needs more than 32 bits. Its low 32 bits are 5, so cutting it short would give the
    // ID the object had before.
    d.objects.back().pathID = 0x100000005LL;
    ok = ok && WriteSeed(folder, "long_path_ids", 0, BuildSerializedFile(d));
    // The options byte is 1 for these, which selects the built-in resources and so skips the
    // version check in the fuzz target.
    for (int version : {0, 5, 6, 8})
    {
        d = Small();
        d.version = version;
        d.trailing = "end";
        ok = ok && WriteSeed(folder, ("version" + std::to_string(version) + "_builtin").c_str(), 1,
                             BuildSerializedFile(d));
    }
    d = Small();
    // The base offset sits in bits 1 to 3: 3 << 1 is 6, and the target gets 3 back from (6 >> 1) &
    // 7. Three filler bytes stand before the file to match.
    ok = ok && WriteSeed(folder, "base_offset_3", 3 << 1, [&] {
        std::vector<uint8_t> file(3, 0xEE);
        const std::vector<uint8_t> body = BuildSerializedFile(d);
        file.insert(file.end(), body.begin(), body.end());
        return file;
    }());
    // The count claims 2147483647 objects while the description still holds three.
    d.objectCount = 0x7FFFFFFF;
    ok = ok && WriteSeed(folder, "huge_object_count", 0, BuildSerializedFile(d));
    d = Small();
    // The entry claims 1048576 bytes, but the object has 12.
    d.objects.back().byteSize = 1 << 20;
    ok = ok && WriteSeed(folder, "entry_past_the_end", 0, BuildSerializedFile(d));
    d = Small();
    d.engineVersion = "x\n2";
    d.typeTreeCount = 1;
    ok = ok && WriteSeed(folder, "bad_version_type_trees", 0, BuildSerializedFile(d));
    d = Small();
    d.targetPlatform = 8;
    ok = ok && WriteSeed(folder, "other_platform", 0, BuildSerializedFile(d));
    d = Small();
    // Too small for the tables: the two external paths alone take 51 characters.
    d.metadataSize = 30;
    ok = ok && WriteSeed(folder, "short_metadata", 0, BuildSerializedFile(d));
    d = SerializedFileDescription();
    d.metadataSize = 0;
    ok = ok && WriteSeed(folder, "empty_metadata", 0, BuildSerializedFile(d));
    std::vector<uint8_t> truncated = BuildSerializedFile(Small());
    truncated.resize(19);
    ok = ok && WriteSeed(folder, "nineteen_bytes", 0, truncated);
    Object::CleanupAllClasses();
    return ok ? 0 : 1;
}
