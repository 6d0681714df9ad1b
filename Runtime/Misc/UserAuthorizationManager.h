// Requests for the user's permission to use devices (webcam, microphone).
//
// The manager keeps the granted modes (a bit set; every mode of this player
// is granted from the start), at most one pending request with its operation,
// and a hidden dialog game object carrying the script "UserAuthorizationDialog",
// which receives all GUI events while a request is pending.
//
//   UserAuthorizationAsyncOperation* op = GetUserAuthorizationManager().RequestUserAuthorization(4);
//   ... op->IsDone() stays false until ReplyToUserAuthorizationRequest ...
//   op->Release();                      // the caller owns one reference
//
// Main thread only (the operations' reference counts may be released from
// any thread).
#pragma once

#include "Runtime/Serialize/AsyncOperation.h"

class Component;
class Object;

// The handle of a request that finishes later, with the waiting coroutine of
// a script: an engine asynchronous operation, so the managed AsyncOperation
// that Application.RequestUserAuthorization returns can be yielded like a
// level load. The creator holds the first reference.
class UserAuthorizationAsyncOperation : public AsyncOperation
{
public:
    UserAuthorizationAsyncOperation() = default;
};

class UserAuthorizationManager;

// The operation of a pending request: done exactly when the manager has no
// requested modes.
class UserAuthorizationManagerOperation : public UserAuthorizationAsyncOperation
{
public:
    explicit UserAuthorizationManagerOperation(UserAuthorizationManager& manager) : m_Manager(manager) {}
    bool IsDone() override;
    float GetProgress() override { return 0.0f; }

private:
    UserAuthorizationManager& m_Manager;
};

class UserAuthorizationManager
{
public:
    enum
    {
        kAllModesGranted = 3
    };

    // Returned for requests that need no waiting or cannot be made: always done.
    class UserAuthorizationManagerErrorOperation : public UserAuthorizationAsyncOperation
    {
    public:
        bool IsDone() override { return true; }
        float GetProgress() override { return 0.0f; }
    };

    UserAuthorizationManager();

    // Grants every mode again and drops the pending request (its operation's
    // reference is released; the dialog is left as it is).
    void Reset();

    // The returned operation carries one reference for the caller. A request
    // made while another is pending is refused with a message in the log.
    UserAuthorizationAsyncOperation* RequestUserAuthorization(int modes);
    // Grants the requested modes when granted is true, ends the request,
    // destroys the dialog and resumes whoever waits. remember has no effect.
    void ReplyToUserAuthorizationRequest(bool granted, bool remember);

    bool HasUserAuthorization(int modes) const { return (modes & m_AuthorizedModes) == modes; }
    int GetUserAuthorizationRequestMode() const { return m_RequestedModes; }

    // While a request is pending: the dialog's first script component,
    // creating the hidden dialog game object on first need; null when nothing
    // is pending or the dialog has no script component (the scripts do not
    // define "UserAuthorizationDialog").
    Component* GetAuthorizationDialog();
    // The dialog game object's instance ID, 0 when none was made.
    int GetDialogInstanceID() const { return m_Dialog; }

private:
    int m_AuthorizedModes;
    int m_RequestedModes;
    UserAuthorizationManagerOperation* m_PendingOperation;
    int m_Dialog;
};

UserAuthorizationManager& GetUserAuthorizationManager();
