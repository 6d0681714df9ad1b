#include "tools/playerdata/PlayerDataClasses.h"

#include "Classes/RegisterAllClasses.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviourBindings.h"
#include "Runtime/Serialize/SerializeObject.h"

#include <type_traits>

namespace
{
// True while T inherits Object's empty read slot.
template <class T>
constexpr bool LacksFileSlots()
{
    return std::is_same_v<decltype(&T::ReadBinary), void (Object::*)(BinaryReadTransfer&)>;
}

// Routes the four transfer slots to Base's transfer function.
template <class Base>
class WithFileSlots : public Base
{
public:
    WithFileSlots(MemoryLabel label, ObjectCreationMode mode) : Base(label, mode) {}
    void WriteBinary(BinaryWriteTransfer& transfer) override { Base::Transfer(transfer); }
    void ReadBinary(BinaryReadTransfer& transfer) override { Base::Transfer(transfer); }
    void RemapReferences(PPtrRemapTransfer& transfer) override { Base::Transfer(transfer); }
    void BuildTypeTree(TypeTreeTransfer& transfer) override
    {
        transfer.OpenNode("Base", Base::GetClassNameStatic(), this, 0);
        Base::Transfer(transfer);
        transfer.CloseNode();
    }
};

template <class T>
void RegisterWithFileSlots(int baseClassID)
{
    if constexpr (LacksFileSlots<T>())
        Object::RegisterClass(T::kClassID, baseClassID, T::GetClassNameStatic(), sizeof(WithFileSlots<T>),
                              ProduceObject<WithFileSlots<T>>, false);
    else
        T::RegisterClass();
}
} // namespace

namespace
{
void RegisterClasses(bool withScripting)
{
    Object::CleanupAllClasses();
    Component::RegisterClass(); // and its bases
    RegisterWithFileSlots<GameObject>(EditorExtension::kClassID);
    RegisterWithFileSlots<Transform>(Component::kClassID);
    TimeManager::RegisterClass();
    InputManager::RegisterClass();
    if (withScripting)
    {
        RegisterScriptingClasses();
    }
    RegisterAllClasses();
    Object::InitializeAllClasses();
    // Five of the physics settings live in the physics kit, so the writer
    // starts it as the player does; without it they would be written as the
    // no-kit values.
    PhysicsManager::InitializePhysics();
}
} // namespace

void RegisterPlayerDataClasses()
{
    RegisterClasses(false);
}

void RegisterPlayerDataClassesWithScripting()
{
    RegisterClasses(true);
}
