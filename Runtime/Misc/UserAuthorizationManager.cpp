/*
 * Runs one permission request at a time: a request stores its modes and a pending operation, the
 * reply ends both, and the operation counts as done as soon as the requested modes are 0. The
 * dialog is held by instance ID and looked up at each use, so one that was destroyed meanwhile is
 * created again.
 */
#include "Runtime/Misc/UserAuthorizationManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Utilities/Log.h"

namespace
{
enum
{
    kMonoBehaviourClassID = 114,
    kHideInHierarchy = 1,
};

UserAuthorizationManager s_UserAuthorizationManager;
} // namespace

// --- Operations -------------------------------------------------------------

bool UserAuthorizationManagerOperation::IsDone()
{
    return m_Manager.GetUserAuthorizationRequestMode() == 0;
}

// --- Manager ----------------------------------------------------------------

UserAuthorizationManager::UserAuthorizationManager()
    : m_AuthorizedModes(0), m_RequestedModes(0), m_PendingOperation(nullptr), m_Dialog(0)
{
    Reset();
}

void UserAuthorizationManager::Reset()
{
    m_AuthorizedModes = kAllModesGranted;
    if (m_PendingOperation != nullptr)
    {
        UserAuthorizationManagerOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->Release();
    }
    m_RequestedModes = 0;
}

UserAuthorizationAsyncOperation* UserAuthorizationManager::RequestUserAuthorization(int modes)
{
    if (m_PendingOperation != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationManagerErrorOperation();
    }
    // Modes that are already granted, 0 among them, get an operation that is done at once. With
    // kAllModesGranted = 3, asking for 1 ends here, while asking for 4 has to wait for a reply.
    if (HasUserAuthorization(modes))
        return new UserAuthorizationManagerErrorOperation();

    m_RequestedModes = modes;
    m_PendingOperation = new UserAuthorizationManagerOperation(*this);
    // This second reference belongs to the manager, which gives it back in the reply or in Reset,
    // so the operation survives a caller that releases early.
    m_PendingOperation->Retain();
    return m_PendingOperation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool granted, bool /*remember*/)
{
    if (granted)
        m_AuthorizedModes |= m_RequestedModes;
    // Zeroed before the callback below, so IsDone already answers true when the waiting script
    // resumes.
    m_RequestedModes = 0;

    if (GameObject* dialog = dynamic_pptr_cast<GameObject>(Object::IDToPointer(m_Dialog)))
        DestroyObjectImmediate(dialog);
    m_Dialog = 0;

    if (m_PendingOperation != nullptr)
    {
        // Cleared before resuming, so that the resumed script may ask again.
        UserAuthorizationManagerOperation* operation = m_PendingOperation;
        m_PendingOperation = nullptr;
        operation->InvokeCoroutineCallback();
        operation->Release();
    }
}

Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    if (m_RequestedModes == 0)
        return nullptr;
    GameObject* dialog = dynamic_pptr_cast<GameObject>(Object::IDToPointer(m_Dialog));
    if (dialog == nullptr)
    {
        dialog = CreateGameObject("", "Transform", "UserAuthorizationDialog", nullptr);
        if (dialog == nullptr)
        {
            m_Dialog = 0;
            return nullptr;
        }
        m_Dialog = dialog->GetInstanceID();
        dialog->SetHideFlags(kHideInHierarchy);
    }
    return dialog->QueryComponentDerivedFrom(kMonoBehaviourClassID);
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    return s_UserAuthorizationManager;
}
