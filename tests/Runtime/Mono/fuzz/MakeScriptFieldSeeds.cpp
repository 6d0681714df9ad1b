// Writes the seeds of the script field fuzz target into the folder given as
// the argument: the default objects of each root class (written, so they are
// valid data), one with a reference to the shared game object read on the
// loading thread, and crafted counts (negative, too large) and truncations.
// Run it again when the fuzz scripts change.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingObjectBinding.h"
#include "tests/Runtime/Mono/fuzz/ScriptFieldsFuzzEnvironment.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
bool WriteSeed(const std::string& folder, const char* name, uint8_t options,
               const std::vector<uint8_t>& fields)
{
    const std::string path = folder + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    std::fputc(options, file);
    if (!fields.empty())
        std::fwrite(fields.data(), 1, fields.size(), file);
    return std::fclose(file) == 0;
}

void PutWord(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4 && at + size_t(i) < bytes.size(); ++i)
        bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}
} // namespace

const char kUsage[] = "usage: make_script_field_seeds <folder> (the runtime must start)\n";

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2 || !scriptfuzz::Start())
    {
        std::fputs(kUsage, stderr);
        return 1;
    }
    const std::string folder = argv[1];
    const char* names[scriptfuzz::kRootClassCount] = {"target_default", "data_default", "point_default"};
    bool ok = true;
    for (int i = 0; i < scriptfuzz::kRootClassCount; ++i)
    {
        MonoClass* klass = scriptfuzz::RootClass(i);
        ok &= WriteSeed(folder, names[i], uint8_t(i << 2),
                        scriptfuzz::WriteFields(scriptfuzz::NewRoot(klass), klass));
    }

    // FuzzTarget with its owner set, read with loading-thread references.
    MonoClass* target = scriptfuzz::RootClass(0);
    MonoObject* object = scriptfuzz::NewRoot(target);
    MonoClassField* owner = mono_class_get_field_from_name(target, "owner");
    mono_field_set_value(object, owner, GetManagedWrapper(scriptfuzz::SharedGameObject()));
    const std::vector<uint8_t> withOwner = scriptfuzz::WriteFields(object, target);
    ok &= WriteSeed(folder, "target_owner_threaded", 1, withOwner);
    ok &= WriteSeed(folder, "target_truncated", 0,
                    std::vector<uint8_t>(withOwner.begin(), withOwner.begin() + withOwner.size() / 2));

    // FuzzData begins with its int array: crafted counts.
    MonoClass* dataClass = scriptfuzz::RootClass(1);
    std::vector<uint8_t> data = scriptfuzz::WriteFields(scriptfuzz::NewRoot(dataClass), dataClass);
    PutWord(data, 0, 0xFFFFFFFFu);
    ok &= WriteSeed(folder, "data_negative_count", 1 << 2, data);
    PutWord(data, 0, 0x7FFFFFFFu);
    ok &= WriteSeed(folder, "data_huge_count", 1 << 2, data);
    // FuzzPoint: x, label, then the children count.
    MonoClass* pointClass = scriptfuzz::RootClass(2);
    std::vector<uint8_t> point = scriptfuzz::WriteFields(scriptfuzz::NewRoot(pointClass), pointClass);
    PutWord(point, 12, 0x7FFFFFF0u);
    ok &= WriteSeed(folder, "point_huge_children", 2 << 2, point);
    return ok ? 0 : 1;
}
