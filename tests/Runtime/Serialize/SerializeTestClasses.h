// Test classes for the transfer framework, a fake persistent manager and a
// fixture that registers them in a fresh class registry.
#pragma once

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/AnimationCurve.h"
#include "Runtime/Serialize/PersistentObjectProvider.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A field of every kind the transfers know.
class EverythingObject : public Object
{
public:
    enum { kClassID = 201 };
    EverythingObject(MemoryLabel label, ObjectCreationMode mode);
    int GetClassID() const override { return kClassID; }
    void ClearAfterCopy() override { ++clearAfterCopyCalls; }
    void AfterLoad(int mode) override { afterLoadModes.push_back(mode); }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(EverythingObject)

    float m_Float = 0;
    int m_Int = 0;
    unsigned int m_Unsigned = 0;
    SInt32 m_SInt32 = 0;
    UInt32 m_UInt32 = 0;
    bool m_Bool = false;
    UInt8 m_Byte = 0;
    char m_Char = 0;
    SInt16 m_Short = 0;
    UInt16 m_UShort = 0;
    double m_Double = 0;
    Vector2f m_Vector2;
    Vector3f m_Vector3;
    Vector4f m_Vector4;
    Quaternionf m_Rotation;
    ColorRGBAf m_Color;
    AABB m_Bounds;
    std::string m_Text;
    LabelledString m_Name;
    std::vector<int> m_Numbers;
    std::vector<std::string> m_Words;
    dynamic_array<UInt8> m_Bytes;
    dynamic_array<Vector3f> m_Points;
    AnimationCurve m_Curve;
    std::vector<UInt8> m_Typeless;
    PPtr<Object> m_Reference;
    CachedPPtr<Object> m_Cached;
    std::vector<PPtr<Object>> m_References;

    int clearAfterCopyCalls = 0;
    std::vector<int> afterLoadModes;
};

// float a; bool b, c; Align; int d.
class SmallObject : public Object
{
public:
    enum { kClassID = 202 };
    SmallObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(SmallObject)

    float a = 0;
    bool b = false, c = false;
    int d = 0;
};

// A strong and a weak reference, and a strong list.
class LinkObject : public Object
{
public:
    enum { kClassID = 203 };
    LinkObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(LinkObject)

    PPtr<Object> m_Strong;
    PPtr<Object> m_Weak;
    std::vector<PPtr<Object>> m_Children;
    CachedPPtr<Object> m_Owner;
};

// A string and then an int.
class TextObject : public Object
{
public:
    enum { kClassID = 204 };
    TextObject(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    DECLARE_OBJECT_SERIALIZE(TextObject)

    // When set, the next string or array is armed with this image group.
    int armGroup = -1;
    std::string m_Text;
    dynamic_array<UInt8> m_Data;
    std::vector<Keyframe> m_Keys;
    SInt32 m_After = 0;
};

// The persistent manager's side: a table of (file ID, path ID) <-> instance
// ID, and "files" that can provide objects of a class.
class FakePersistentManager : public PersistentObjectProvider
{
public:
    FakePersistentManager() { SetPersistentObjectProvider(this); }
    ~FakePersistentManager() override { SetPersistentObjectProvider(nullptr); }

    void Map(int fileID, int pathID, int instanceID) { m_Table[{fileID, pathID}] = instanceID; }
    // instanceID can be loaded as an object of classID.
    void Provide(int instanceID, int classID) { m_Loadable[instanceID] = classID; }

    int LocalIdentifierToInstanceID(int fileID, int pathID) override;
    void InstanceIDToLocalIdentifier(int instanceID, int& fileID, int& pathID) override;
    Object* LoadPersistentObject(int instanceID) override;
    Object* LoadPersistentObjectThreaded(int instanceID) override;

    std::vector<int> loads;
    std::vector<int> threadedLoads;
    std::vector<Object*> loaded;

private:
    std::map<std::pair<int, int>, int> m_Table;
    std::map<int, int> m_Loadable;
};

// A fresh registry holding Object and the test classes.
class SerializeTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    template <class T>
    T* Make()
    {
        T* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Made.push_back(object);
        return object;
    }

private:
    std::vector<Object*> m_Made;
};
