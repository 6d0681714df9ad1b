// The device's game service as the glue sees it: the local player, other
// players and their photos, scores, achievements, leaderboards and the
// service's own views.
//
// One interface, two implementations: the unsupported service (the default
// on Linux: the local-player class is absent, every request fails at once on
// the calling thread) and the local fake of FakeGameService.h (scripted data,
// completions on its own worker thread). The glue owns the installed one
// (SetGameServiceBackend in GameCenter.h); nothing else calls it.
//
// Completions may run on any thread, at once or later, and exactly once per
// request. They receive native data only; the glue makes managed objects on
// the main thread. An absent text is an empty optional.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The service's error domain and the codes the glue and the stand-ins use.
extern const char* const kGameServiceErrorDomain; // "GKErrorDomain"
enum GameServiceErrorCode
{
    kGameServiceErrorUnknown = 1,
    kGameServiceErrorNoPhoto = 3,      // the player probably has no photo set up
    kGameServiceErrorNotSupported = 16, // the device has no game service
};

struct GameServiceError
{
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};

// A platform image: its size in points and its PNG form.
struct GameServiceImage
{
    float width = 0.0f;
    float height = 0.0f;
    std::vector<uint8_t> png;
};
typedef std::shared_ptr<const GameServiceImage> GameServiceImagePtr;

// Reads the size from the PNG header; null when the bytes are no PNG.
GameServiceImagePtr MakeGameServiceImageFromPNG(const std::vector<uint8_t>& png);

struct GameServicePlayer
{
    std::optional<std::string> alias;
    std::optional<std::string> playerID;
    bool isFriend = false;
};

// Dates are seconds since 1970-01-01 00:00 UTC.
struct GameServiceAchievement
{
    std::optional<std::string> identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    std::optional<double> lastReportedDate;
    bool showsCompletionBanner = false;
};

struct GameServiceAchievementDescription
{
    std::optional<std::string> identifier;
    std::optional<std::string> title;
    std::optional<std::string> achievedDescription;
    std::optional<std::string> unachievedDescription;
    bool hidden = false;
    int32_t maximumPoints = 0;
};

struct GameServiceScore
{
    std::optional<std::string> category;
    int64_t value = 0;
    std::optional<double> date;
    std::optional<std::string> formattedValue;
    std::optional<std::string> playerID;
    int32_t rank = 0;
};

// The service's leaderboard request: what to load (written by the glue
// before the load starts) and what the last load found besides the scores
// (written by the service before it completes; read in its completion).
// Shared by the holder of a managed leaderboard and every load in flight.
class GameServiceLeaderboard
{
public:
    // Time scopes: 0 today, 1 this week, 2 all time. Player scopes: 0 global, 1 friends.
    bool restrictedToPlayers = false;
    std::vector<std::string> playerIDs;
    std::optional<std::string> category;
    int timeScope = 2;
    int playerScope = 0;
    int rangeStart = 1;
    int rangeLength = 25;

    std::atomic<bool> loading{false};
    std::optional<GameServiceScore> localPlayerScore;
    uint32_t maxRange = 0;
    std::optional<std::string> title;
};
typedef std::shared_ptr<GameServiceLeaderboard> GameServiceLeaderboardPtr;

typedef std::function<void(const GameServiceError* error)> GameServiceCompletion;
typedef std::function<void(GameServiceImagePtr image, const GameServiceError* error)> GameServiceImageCompletion;
// The lists are null when the service returned none.
typedef std::function<void(const std::vector<std::string>* playerIDs, const GameServiceError* error)>
    GameServiceIDListCompletion;
typedef std::function<void(const std::vector<GameServicePlayer>* players, const GameServiceError* error)>
    GameServicePlayersCompletion;
typedef std::function<void(const std::vector<GameServiceAchievement>* achievements, const GameServiceError* error)>
    GameServiceAchievementsCompletion;
typedef std::function<void(const std::vector<GameServiceAchievementDescription>* descriptions,
                           const GameServiceError* error)>
    GameServiceDescriptionsCompletion;
typedef std::function<void(const std::vector<GameServiceScore>* scores, const GameServiceError* error)>
    GameServiceScoresCompletion;

class GameServiceBackend
{
public:
    virtual ~GameServiceBackend() = default;

    // Whether the service's local-player class exists on this device.
    virtual bool HasLocalPlayerClass() = 0;

    // The local player. Any thread.
    virtual bool IsLocalPlayerAuthenticated() = 0;
    virtual bool IsLocalPlayerUnderage() = 0;
    virtual std::optional<std::string> GetLocalPlayerAlias() = 0;
    virtual std::optional<std::string> GetLocalPlayerID() = 0;
    virtual void AuthenticateLocalPlayer(GameServiceCompletion completion) = 0;
    // size 0 is the small photo.
    virtual void LoadLocalPlayerPhoto(int size, GameServiceImageCompletion completion) = 0;

    // Other players.
    virtual void LoadFriendIDs(GameServiceIDListCompletion completion) = 0;
    virtual void LoadPlayers(const std::vector<std::string>& playerIDs, GameServicePlayersCompletion completion) = 0;
    virtual void LoadPlayerPhoto(const std::string& playerID, int size, GameServiceImageCompletion completion) = 0;

    // Scores and achievements.
    virtual void ReportScore(const std::string& category, int64_t value, GameServiceCompletion completion) = 0;
    virtual void LoadAchievements(GameServiceAchievementsCompletion completion) = 0;
    virtual void ReportAchievement(const GameServiceAchievement& achievement, GameServiceCompletion completion) = 0;
    virtual void LoadAchievementDescriptions(GameServiceDescriptionsCompletion completion) = 0;
    virtual void LoadAchievementImage(const std::string& identifier, GameServiceImageCompletion completion) = 0;
    virtual void ResetAchievements(GameServiceCompletion completion) = 0;
    // Sets loading while the request runs; fills the leaderboard's local
    // score, maximum range and title before completing.
    virtual void LoadScores(const GameServiceLeaderboardPtr& leaderboard, GameServiceScoresCompletion completion) = 0;

    // The service's own views, shown over the running player. False when
    // the view cannot be made (nothing is shown then).
    virtual bool ShowLeaderboardView() = 0;
    virtual bool ShowAchievementsView() = 0;
};

// The service of a device without it.
std::unique_ptr<GameServiceBackend> CreateUnsupportedGameService();
