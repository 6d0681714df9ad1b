/*
 * Builds a fixed root-and-two-children hierarchy as live engine objects in a PlayerDataWriter and
 * has it written out. The writer owns the objects and destroys them with itself.
 */
#include "tools/playerdata/SampleScene.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform.h"
#include "tools/playerdata/PlayerDataWriter.h"

namespace
{
// Takes pathID for the game object and pathID + 1 for its Transform, so callers step by two: 1, 3,
// 5.
Transform* MakeGameObject(PlayerDataWriter& writer, int pathID, const char* name)
{
    GameObject* gameObject = writer.Create<GameObject>(pathID);
    Transform* transform = writer.Create<Transform>(pathID + 1);
    if (gameObject == nullptr || transform == nullptr)
        return nullptr;
    gameObject->SetName(name);
    gameObject->AddComponentInternal(transform);
    return transform;
}
} // namespace

bool BuildSampleScene(PlayerDataWriter& writer)
{
    Transform* root = MakeGameObject(writer, 1, "Root");
    Transform* a = MakeGameObject(writer, 3, "Child A");
    Transform* b = MakeGameObject(writer, 5, "Child B");
    // Checked before linking, since SetParent and the setters below need real objects.
    if (root == nullptr || a == nullptr || b == nullptr)
        return false;
    root->SetLocalPosition(Vector3f(0.0f, 1.0f, 0.0f));
    a->SetParent(root, 0);
    a->SetLocalPosition(Vector3f(-2.0f, 0.0f, 0.5f));
    b->SetParent(root, 0);
    b->SetLocalPosition(Vector3f(2.0f, 0.0f, 0.5f));
    b->SetLocalScale(Vector3f(1.0f, 2.0f, 1.0f));
    return true;
}

bool WriteSampleScene(const std::string& pathName, const std::string& outputPath)
{
    PlayerDataWriter writer(pathName);
    return BuildSampleScene(writer) && writer.WriteTo(outputPath);
}
