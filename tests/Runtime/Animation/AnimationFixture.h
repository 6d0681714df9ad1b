// A small native harness for the animation tests: the program's classes plus
// a component with animatable fields and a renderer that records material
// writes, game-object hierarchies built in code, and clips made in code.
#pragma once

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A component with one field of each animatable kind and some that are not.
class AnimatedFields : public Component
{
public:
    enum
    {
        kClassID = 210
    };
    AnimatedFields(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(AnimatedFields)
    void AfterLoad(int mode) override { afterLoads.push_back(mode); }
    static void RegisterClass();

    float m_Float = 0.0f;
    bool m_Flag = false;
    uint8_t m_Byte = 0;      // saved with the byte-field meta flag: a bool
    uint8_t m_PlainByte = 0; // no meta flag: not animatable
    int m_Count = 0;         // not animatable
    std::vector<int> afterLoads;
};

// A renderer stand-in with a list of materials; each material records the
// writes it receives as "kind name component value".
class RecordingRenderer : public Component
{
public:
    enum
    {
        kClassID = 211
    };
    RecordingRenderer(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    std::vector<std::vector<std::string>> materials = std::vector<std::vector<std::string>>(1);
};

// The material access over RecordingRenderer (property IDs are a name table).
const AnimationMaterialAccess& RecordingMaterialAccess();
std::string PropertyNameOf(int nameID);

class AnimationTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GameObject& MakeGameObject(const char* name, Transform* parent = nullptr);
    static Transform& TransformOf(GameObject& go) { return *go.GetTransformPtr(); }
    template <class T> T& Add(GameObject& go) { return *static_cast<T*>(AddComponent(go, T::kClassID)); }
    AnimationClip& NewClip(const char* name);
    static Component* AddComponent(GameObject& go, int classID);
};

// A float curve through (time, value) pairs with zero slopes.
AnimationCurve MakeCurve(std::initializer_list<std::pair<float, float>> keys);
