/*
 * Runs script methods by name after a delay, as delayed-call entries whose user data is a heap
 * copy of the name. Scheduling and cancelling share InvokeByNameCallback as the key, which keeps
 * these entries apart from the coroutine entries of the same behaviour.
 */
#include "Runtime/Mono/DelayedInvoke.h"

#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoUtility.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
const int kInvokeMode = DelayedCallManager::kRunFixedFrameRate | DelayedCallManager::kRunDynamicFrameRate; // 3

void FreeName(void* name)
{
    std::free(name);
}

bool NameEquals(void* callUserData, void* matchData)
{
    return std::strcmp(static_cast<const char*>(callUserData), static_cast<const char*>(matchData)) == 0;
}
} // namespace

bool InvokeDelayed(MonoBehaviour& behaviour, MonoString* methodName, float delay, float repeatRate)
{
    // The rate is checked before the name is copied, so a refused call owns nothing.
    if (!(repeatRate > 0.00001F || repeatRate == 0.0F))
    {
        RecordManagedException(MakeDuzadException("Invoke repeat rate has to be larger than 0.00001F)"));
        return false;
    }
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return false;
    char* name = strdup(MonoStringToCpp(methodName).c_str());
    if (name == nullptr)
        return false;
    // From here the entry owns the copy, and FreeName matches the strdup that made it.
    manager->CallDelayed(InvokeByNameCallback, &behaviour, delay, name, repeatRate, FreeName, kInvokeMode);
    return true;
}

void CancelInvokeByName(MonoBehaviour& behaviour, MonoString* methodName)
{
    DelayedCallManager* manager = GetDelayedCallManager();
    if (manager == nullptr)
        return;
    std::string name = MonoStringToCpp(methodName);
    // Matching by text is needed because each entry has its own copy of the name. The local string
    // only has to last for this call.
    manager->CancelCallDelayed(&behaviour, InvokeByNameCallback, NameEquals, &name[0]);
}

void CancelAllInvokes(MonoBehaviour& behaviour)
{
    if (DelayedCallManager* manager = GetDelayedCallManager())
        manager->CancelCallDelayed(&behaviour, InvokeByNameCallback, nullptr, nullptr);
}

void InvokeByNameCallback(Object* object, void* name)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    // The script instance may be gone when the delay ends; the call then does nothing.
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodByName(static_cast<const char*>(name));
}
