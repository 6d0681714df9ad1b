// The local player (authentication, name, identifier, age flag, image) and
// loads of friends and other players with their photos.
#include "PlatformDependent/zEroziVidode/GameCenter/GameCenter_local.h"

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Utilities/Log.h"

#include <atomic>

namespace
{
// Frees the old strong handle before making the new one, so at most one user image is kept alive
// here. A null image leaves the handle at 0, which GameCenterGetUserImage reads as no image. No
// lock is taken: the load callbacks reach this through RunOnMainThread.
void SetStateUserImage(MonoObject* image)
{
    GameCenterState& state = GetGameCenterState();
    if (state.userImageHandle != 0)
        mono_gchandle_free(state.userImageHandle);
    state.userImageHandle = image != nullptr ? mono_gchandle_new(image, 0) : 0;
}

// The messages of a finished photo load. The texture itself (the photo, or
// the placeholder when none came back) is made on the main thread.
void ReportPhotoResult(const GameServiceImagePtr& photo, const GameServiceError* error)
{
    // The two tests are independent, so a photo that arrives together with an error logs both
    // messages.
    if (error != nullptr)
    {
        PrintConsole("Failed to download image: %s\n", error->localizedDescription.c_str());
        if (error->domain == kGameServiceErrorDomain && error->code == kGameServiceErrorNoPhoto)
            PrintConsole("The user probably does not have a profile photo set up\n");
    }
    if (photo != nullptr)
        PrintConsole("Using cached image\n");
}

// Queued with 1 on failure too, so a script waiting for the load is released in every case.
void TriggerPlayersCallback(bool friends)
{
    if (friends)
        QueueGameCenterResult("TriggerFriendsCallbackWrapper", 1);
    else
        QueueGameCenterResult("TriggerUsersCallbackWrapper", 1);
}

// One load of players. Each batch counts its own photos, so a batch ends
// once whatever other batches are in flight, and a failed photo counts too.
struct PhotoBatch
{
    size_t count;
    bool friends;
    // Atomic, so completions on different threads each get their own number and one of them sees
    // the last.
    std::atomic<size_t> finished;
};

// Runs in three steps: the clear call with the count, one record per player, then one photo
// request per player. Off the main thread all of it lands in one queue, which keeps that order.
void ProcessPlayers(const std::vector<GameServicePlayer>& players, bool friends)
{
    const size_t count = players.size();
    CallGameCenterCallbackWithInt(friends ? "ClearFriends" : "ClearUsers", int(count));
    const bool photos = IsSystemVersionAtLeast("5.0");
    // Shared by the photo callbacks, which can outlive this function.
    auto batch = std::make_shared<PhotoBatch>();
    batch->count = count;
    batch->friends = friends;
    batch->finished = 0;
    for (size_t i = 0; i < count; ++i)
    {
        // The queued task may run after the caller's vector is gone, so it captures a copy.
        const GameServicePlayer player = players[i];
        const int index = int(i);
        RunOnMainThread([player, index, friends, photos] {
            GcUserProfileData data = {};
            data.userName = NewStringOrNull(player.alias);
            data.userID = NewStringOrNull(player.playerID);
            data.isFriend = player.isFriend ? 1 : 0;
            // With photos on, the image stays null here and follows later through SetFriendImage
            // or SetUserImage.
            data.image = photos ? nullptr : CreatePlaceholderUserImage();
            CallGameCenterCallbackWithData(friends ? "SetFriends" : "SetUser", &data, index);
        });
        if (!photos)
            continue;
        // A player without an identifier is still requested, with an empty one: the batch waits
        // for as many completions as there are players.
        GetGameServiceBackend().LoadPlayerPhoto(
            player.playerID.value_or(""), 0, [batch, index](GameServiceImagePtr photo, const GameServiceError* error) {
                ReportPhotoResult(photo, error);
                const bool friends = batch->friends;
                RunOnMainThread([photo, index, friends] {
                    CallGameCenterCallbackWithData(friends ? "SetFriendImage" : "SetUserImage",
                                                   TextureFromPlatformImage(photo), index);
                });
                // fetch_add returns the old value: with 3 players the completions get 1, 2 and 3,
                // and the third ends the batch. Counting comes after the image task is handed
                // over, so the image reaches scripts before the result.
                if (batch->finished.fetch_add(1) + 1 == batch->count)
                    TriggerPlayersCallback(friends);
            });
    }
    // Without players or photo requests no completion will come, so the load ends here.
    if (count == 0 || !photos)
        TriggerPlayersCallback(friends);
}

// A null list means the friend identifiers could not be loaded; the load then ends without asking
// for players.
void LoadPlayers(const std::vector<std::string>* playerIDs, bool friends)
{
    if (playerIDs == nullptr)
    {
        TriggerPlayersCallback(friends);
        return;
    }
    GetGameServiceBackend().LoadPlayers(
        *playerIDs, [friends](const std::vector<GameServicePlayer>* players, const GameServiceError* error) {
            // A list that comes with an error is dropped as a failed load.
            if (players != nullptr && error == nullptr)
            {
                ProcessPlayers(*players, friends);
                return;
            }
            PrintConsole("Error while loading user list\n");
            TriggerPlayersCallback(friends);
        });
}
} // namespace

// Unsupported and already authenticated players are answered at once; otherwise the answer is
// queued when the service, and from 5.0 on the photo load, has finished.
void GameCenterAuthenticate(GameCenterState& state)
{
    if (!state.supported)
    {
        CallGameCenterCallbackWithInt("AuthenticateCallbackWrapper", 0);
        return;
    }
    GameServiceBackend& service = GetGameServiceBackend();
    if (service.IsLocalPlayerAuthenticated())
    {
        CallGameCenterCallbackWithInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    service.AuthenticateLocalPlayer([](const GameServiceError* error) {
        GameServiceBackend& service = GetGameServiceBackend();
        // The service's state decides, not the error: an error reported for a player who is
        // authenticated still counts as success.
        if (!service.IsLocalPlayerAuthenticated())
        {
            PrintConsole("Failed to authenticate local user %s\n",
                         error != nullptr ? error->localizedDescription.c_str() : "(null)");
            QueueGameCenterResult("AuthenticateCallbackWrapper", 0);
            return;
        }
        if (!IsSystemVersionAtLeast("5.0"))
        {
            PrintConsole("User authenticated\n");
            // Handed over before the result is queued, so the image is stored when the script's
            // callback runs.
            RunOnMainThread([] { SetStateUserImage(CreatePlaceholderUserImage()); });
            QueueGameCenterResult("AuthenticateCallbackWrapper", 1);
            return;
        }
        PrintConsole("User authenticated (>iOS5)\n");
        // The result waits for the photo, but a failed photo still reports 1, with the placeholder
        // as the image.
        service.LoadLocalPlayerPhoto(0, [](GameServiceImagePtr photo, const GameServiceError* error) {
            ReportPhotoResult(photo, error);
            RunOnMainThread([photo] { SetStateUserImage(TextureFromPlatformImage(photo)); });
            QueueGameCenterResult("AuthenticateCallbackWrapper", 1);
        });
    });
}

bool GameCenterIsAuthenticated(GameCenterState& state)
{
    return state.supported && GetGameServiceBackend().IsLocalPlayerAuthenticated();
}

bool GameCenterIsUnderage(GameCenterState& state)
{
    return state.supported && GetGameServiceBackend().IsLocalPlayerUnderage();
}

std::string GameCenterGetUserName(GameCenterState& state)
{
    return state.supported ? GetGameServiceBackend().GetLocalPlayerAlias().value_or("") : std::string();
}

std::string GameCenterGetUserID(GameCenterState& state)
{
    return state.supported ? GetGameServiceBackend().GetLocalPlayerID().value_or("") : std::string();
}

// The placeholder is stored too, so an authenticated player gets the same texture on the next
// call. Without authentication each call makes a new one, which replaces the stored image.
MonoObject* GameCenterGetUserImage(GameCenterState& state)
{
    if (GameCenterIsAuthenticated(state) && state.userImageHandle != 0)
        if (MonoObject* image = mono_gchandle_get_target(state.userImageHandle))
            return image;
    MonoObject* placeholder = CreatePlaceholderUserImage();
    SetStateUserImage(placeholder);
    return placeholder;
}

// Loads in two stages: the identifiers first, then the players behind them through LoadPlayers.
void GameCenterLoadFriends(GameCenterState& state)
{
    if (!GameCenterIsAuthenticated(state))
    {
        PrintConsole("Must authenticate first\n");
        CallGameCenterCallbackWithInt("FriendsCallbackWrapper", 0);
        return;
    }
    // The friends' list goes on even when the service reports an error with it.
    GetGameServiceBackend().LoadFriendIDs([](const std::vector<std::string>* ids, const GameServiceError*) {
        LoadPlayers(ids, true);
    });
}

// Strings are copied out first, so the managed array is not needed once this returns. A null array
// becomes an empty list, and the request is still sent.
void GameCenterLoadUsers(MonoArray* playerIDs)
{
    const std::vector<std::string> ids = StringArrayToPlatformArray(playerIDs);
    LoadPlayers(&ids, false);
}
