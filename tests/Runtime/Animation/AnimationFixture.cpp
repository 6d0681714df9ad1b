/*
 * Gives the animation tests a running class system and a renderer whose material writes can be
 * read back as text. SetUp registers AnimatedFields and RecordingRenderer beside the program's
 * classes and installs the recording material access; TearDown removes that access, then deletes
 * the objects while their classes still exist. A material write goes from a kAccess callback
 * through Format into Record, which appends the line to the addressed material. Property IDs come
 * from one name table that the callbacks share with PropertyNameOf.
 */
#include "tests/Runtime/Animation/AnimationFixture.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/GameCode/GameObjectUtility.h"

#include <map>

template <class TransferFunction> void AnimatedFields::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Float, "m_Float");
    transfer.Transfer(m_Flag, "m_Flag");
    transfer.Transfer(m_Byte, "m_Byte", 0x100);
    transfer.Transfer(m_PlainByte, "m_PlainByte");
    // After the float, the three one-byte fields end at byte 7; the padding brings m_Count to byte
    // 8.
    transfer.Align();
    transfer.Transfer(m_Count, "m_Count");
}
IMPLEMENT_OBJECT_SERIALIZE(AnimatedFields)

void AnimatedFields::RegisterClass()
{
    Object::RegisterClass(kClassID, Component::kClassID, "AnimatedFields", sizeof(AnimatedFields),
                          ProduceObject<AnimatedFields>, false);
}

void RecordingRenderer::RegisterClass()
{
    Object::RegisterClass(kClassID, Component::kClassID, "RecordingRenderer", sizeof(RecordingRenderer),
                          ProduceObject<RecordingRenderer>, false);
}

namespace
{
std::vector<std::string>& PropertyNames()
{
    // The table lives as long as the process and is not cleared between tests, so a name keeps its
    // ID from one test to the next.
    static std::vector<std::string> names;
    return names;
}

void Record(Component& renderer, int index, const std::string& text)
{
    // The index is not checked here: it must be below the size of the materials list, which starts
    // with one entry.
    static_cast<RecordingRenderer&>(renderer).materials[size_t(index)].push_back(text);
}

std::string Format(const char* kind, int nameID, int component, float value)
{
    char text[128];
    // A float write of 0.5 to "m" reads "float m 0 0.5"; kinds without components pass 0. A line
    // over 127 characters is cut.
    std::snprintf(text, sizeof(text), "%s %s %d %g", kind, PropertyNameOf(nameID).c_str(), component, value);
    return text;
}

const AnimationMaterialAccess kAccess = {
    [](GameObject& go) -> Component* { return go.QueryComponentDerivedFrom(RecordingRenderer::kClassID); },
    [](const char* name) -> int
    {
        std::vector<std::string>& names = PropertyNames();
        // A known name gives its earlier ID and a new one is appended: the first name gets 1, the
        // second 2, and 0 is never handed out.
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return int(i) + 1;
        names.push_back(name);
        return int(names.size());
    },
    [](Component& renderer) -> int
    { return int(static_cast<RecordingRenderer&>(renderer).materials.size()); },
    [](Component& r, int index, int nameID, float value)
    { Record(r, index, Format("float", nameID, 0, value)); },
    [](Component& r, int index, int nameID, int component, float value)
    { Record(r, index, Format("color", nameID, component, value)); },
    [](Component& r, int index, int nameID, int component, float value)
    { Record(r, index, Format("placement", nameID, component, value)); },
    [](Component& r, int index, int nameID, float value)
    { Record(r, index, Format("texture", nameID, 0, value)); },
};
} // namespace

const AnimationMaterialAccess& RecordingMaterialAccess()
{
    return kAccess;
}

std::string PropertyNameOf(int nameID)
{
    const std::vector<std::string>& names = PropertyNames();
    // ID 1 reads entry 0. Zero, negative and too large IDs give "?" instead of reading outside the
    // table.
    return nameID >= 1 && size_t(nameID) <= names.size() ? names[size_t(nameID) - 1] : "?";
}

void AnimationTest::SetUp()
{
    Object::CleanupAllClasses();
    RegisterAllClasses();
    // The two test classes join before InitializeAllClasses, so that they are set up in the same
    // pass as the program's own.
    RegisterClassCallbacks(AnimatedFields::kClassID, AnimatedFields::RegisterClass, nullptr, nullptr);
    RegisterClassCallbacks(RecordingRenderer::kClassID, RecordingRenderer::RegisterClass, nullptr, nullptr);
    Object::InitializeAllClasses();
    InitializeEngineMessages();
    Object::CallInitializeClassCallbacks();
    BuildEngineMessageTables();
    RegisterDefaultTagsAndLayers();
    AnimationState::InitializeClass();
    SetAnimationMaterialAccess(&RecordingMaterialAccess());
}

void AnimationTest::TearDown()
{
    SetAnimationMaterialAccess(nullptr);
    AnimationBinder::CleanupTypeTreeCache();
    std::vector<Object*> objects;
    // The pointers are gathered before the first deletion, so the search never runs while objects
    // are disappearing.
    Object::FindAllDerivedObjectPointers(0, objects);
    for (Object* object : objects)
        DeleteObjectWithLabel(object);
    AnimationState::CleanupClass();
    GameObject::ClearActiveLists();
    Object::CleanupAllClasses();
}

GameObject& AnimationTest::MakeGameObject(const char* name, Transform* parent)
{
    GameObject* go = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        TransformOf(*go).SetParent(parent, 0);
    return *go;
}

Component* AnimationTest::AddComponent(GameObject& go, int classID)
{
    return ProduceComponentAndAttach(go, classID, nullptr, nullptr);
}

AnimationClip& AnimationTest::NewClip(const char* name)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        Object::Produce(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName(name);
    return *clip;
}

AnimationCurve MakeCurve(std::initializer_list<std::pair<float, float>> keys)
{
    AnimationCurve curve;
    for (const auto& key : keys)
        curve.AddKey(Keyframe{key.first, key.second, 0.0f, 0.0f});
    return curve;
}
