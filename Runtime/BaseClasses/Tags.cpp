/*
 * Keeps the process-wide tables that link tag and layer numbers to their names, and moves the
 * project's own names in and out of them for TagManager. RegisterTag and RegisterLayer fill the
 * tables and the four lookup functions read them. A load goes through ApplyReadNames, which resets
 * the tables to the built-in names before it adds the user's.
 */
#include "Runtime/BaseClasses/Tags.h"

#include "Runtime/Utilities/Log.h"

#include <map>

namespace
{
// Passed as the file name with each message logged here.
const char* const kTagsSourceFile = "Runtime/BaseClasses/Tags.cpp";

struct TagTables
{
    std::map<std::string, int> tagByName;
    std::map<int, std::string> tagByNumber;
    std::map<std::string, int> layerByName;
    // Indexed by layer number; an empty string marks a layer without a name.
    std::string layerNames[kLayerCount];
};

TagTables& GetTables()
{
    // Made on first use and kept for the life of the process.
    static TagTables* tables = new TagTables();
    return *tables;
}

// Gives 0 while no TagManager exists, so duplicates can be logged before one is created.
int TagManagerInstanceID()
{
    Object* manager = GetManagerByIndexOrNull(kTagManager);
    return manager != nullptr ? manager->GetInstanceID() : 0;
}

void LogDuplicate(const std::string& text, int line)
{
    LogMessageString(text, 0, kTagsSourceFile, line, kLogModeLog, TagManagerInstanceID(), 0);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(TagManager)

std::string TagToString(int tag)
{
    const TagTables& tables = GetTables();
    auto found = tables.tagByNumber.find(tag);
    return found != tables.tagByNumber.end() ? found->second : std::string();
}

int StringToTag(const std::string& name)
{
    const TagTables& tables = GetTables();
    auto found = tables.tagByName.find(name);
    return found != tables.tagByName.end() ? found->second : -1;
}

std::string LayerToString(int layer)
{
    if (layer < 0 || layer >= kLayerCount)
    {
        LogMessage("Layer index out of bounds", 0, kTagsSourceFile, 138, kLogModeError, 0, 0);
        return std::string();
    }
    return GetTables().layerNames[layer];
}

int StringToLayer(const std::string& name)
{
    const TagTables& tables = GetTables();
    auto found = tables.layerByName.find(name);
    return found != tables.layerByName.end() ? found->second : -1;
}

void RegisterTag(int tag, const std::string& name)
{
    TagTables& tables = GetTables();
    // Name and number are inserted separately. A second tag called "Player" at 20001 leaves the
    // name pointing at 6, yet 20001 still gets its text. Repeated empty names are expected and
    // stay silent.
    if (!tables.tagByName.insert(std::make_pair(name, tag)).second && !name.empty())
        LogDuplicate("Default GameObject Tag: " + name + " already registered", 55);
    if (!tables.tagByNumber.insert(std::make_pair(tag, name)).second)
        LogDuplicate("Default GameObject Tag for name: " + name + " already registered", 58);
}

void RegisterLayer(int layer, const std::string& name)
{
    // Guards the array access below; the maps need no such check.
    if (layer < 0 || layer >= kLayerCount)
    {
        LogMessage("Layer index out of bounds", 0, kTagsSourceFile, 138, kLogModeError, 0, 0);
        return;
    }
    TagTables& tables = GetTables();
    if (!tables.layerByName.insert(std::make_pair(name, layer)).second && !name.empty())
        LogDuplicate("Default GameObject BitMask: " + name + " already registered", 157);
    // The first name given to a layer stays, but a slot that is still empty can be named later.
    if (!tables.layerNames[layer].empty())
        LogDuplicate("Default GameObject BitMask for name: " + name + " already registered", 162);
    else
        tables.layerNames[layer] = name;
}

void RegisterDefaultTagsAndLayers()
{
    TagTables& tables = GetTables();
    tables.tagByName.clear();
    tables.tagByNumber.clear();
    tables.layerByName.clear();
    for (std::string& name : tables.layerNames)
        name.clear();

    RegisterTag(0, "Untagged");
    RegisterTag(1, "Respawn");
    RegisterTag(2, "Finish");
    RegisterTag(3, "EditorOnly");
    RegisterTag(5, "MainCamera");
    RegisterTag(7, "GameController");
    RegisterTag(6, "Player");

    // Layers 3, 5, 6 and 7 get no name here, so their slots stay empty until RegisterLayer fills
    // them.
    RegisterLayer(0, "Default");
    RegisterLayer(1, "TransparentFX");
    RegisterLayer(2, "Ignore Raycast");
    RegisterLayer(4, "Water");
}

std::vector<std::string> TagManager::GetUserTagsForWriting()
{
    std::vector<std::string> tags;
    const TagTables& tables = GetTables();
    // The map is sorted by number, so the tags come out in list order.
    for (auto it = tables.tagByNumber.lower_bound(kFirstUserTag);
         it != tables.tagByNumber.end() && it->first < kLastUserTagBound; ++it)
        tags.push_back(it->second);
    // The list always ends with an empty entry.
    if (tags.empty() || !tags.back().empty())
        tags.push_back(std::string());
    return tags;
}

// Expects kLayerCount strings behind layers, of which those below kFirstUserLayer are skipped. A
// tag's place in the list sets its number: tags[1] becomes 20001.
void TagManager::ApplyReadNames(const std::vector<std::string>& tags, const std::string* layers)
{
    // Copies first: the layer names read may be the tables' own.
    std::vector<std::string> userLayers(layers + kFirstUserLayer, layers + kLayerCount);
    RegisterDefaultTagsAndLayers();
    for (size_t j = 0; j < tags.size(); ++j)
        RegisterTag(kFirstUserTag + int(j), tags[j]);
    for (size_t i = 0; i < userLayers.size(); ++i)
        RegisterLayer(kFirstUserLayer + int(i), userLayers[i]);
}

void TagManager::RegisterClass()
{
    // The parent has to be registered before the call below names it.
    if (!IsClassRegistered(GlobalGameManager::kClassID))
        GlobalGameManager::RegisterClass();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, "TagManager", sizeof(TagManager),
                          ProduceObject<TagManager>, false);
}
