// A local game service for tests and for running without a device: a
// scripted local player, friends, other players with photos (PNG bytes),
// achievements, descriptions with images and leaderboards with scores, plus
// errors a test injects per operation. Every request is written down (see
// Requests) and completes on the fake's one worker thread.
//
// Completion order: the worker runs the waiting completion with the lowest
// order number first, then the oldest. Photos and description images take
// their order from the script (0 by default, so everything runs oldest
// first); with Hold the worker waits, so a test can start several requests
// and let their completions interleave by order.
//
// Scripting and inspection are thread safe.
#pragma once

#include "PlatformDependent/zEroziVidode/GameCenter/GameServiceBackend.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

class FakeGameService : public GameServiceBackend
{
public:
    enum Operation
    {
        kAuthenticate,
        kLocalPlayerPhoto,
        kLoadFriends,
        kLoadPlayers,
        kPlayerPhoto,
        kReportScore,
        kLoadAchievements,
        kReportAchievement,
        kLoadAchievementDescriptions,
        kAchievementImage,
        kResetAchievements,
        kLoadScores,
        kOperationCount
    };

    struct Player
    {
        GameServicePlayer info;
        // Empty: the load fails with the no-photo error (code 3).
        std::vector<uint8_t> photo;
        // Set: the photo load fails with it (and still returns the photo, if any).
        std::optional<GameServiceError> photoError;
        int photoOrder = 0;
    };

    struct Description
    {
        GameServiceAchievementDescription info;
        std::vector<uint8_t> image;
        std::optional<GameServiceError> imageError;
        int imageOrder = 0;
    };

    struct Leaderboard
    {
        std::vector<GameServiceScore> scores;
        std::optional<GameServiceScore> localPlayerScore;
        uint32_t maxRange = 0;
        std::optional<std::string> title;
    };

    FakeGameService();
    ~FakeGameService() override;

    // Script.
    void SetLocalPlayerClassPresent(bool present);
    // Authentication succeeds unless an error is set for kAuthenticate.
    void SetLocalPlayer(const Player& player, bool authenticated, bool underage);
    void SetFriendIDs(const std::vector<std::string>& ids);
    void AddPlayer(const Player& player);
    void SetAchievement(const GameServiceAchievement& achievement);
    void AddDescription(const Description& description);
    void SetLeaderboard(const std::string& category, const Leaderboard& leaderboard);
    void SetError(Operation operation, const GameServiceError& error);
    void ClearError(Operation operation);

    // Worker control.
    void Hold();
    void Release();
    // Waits until no completion is waiting or running (Release first when held).
    void WaitUntilIdle();

    // Inspection. Requests in order, one line each, e.g.
    // "ReportScore board 100" or "LoadScores board time 2 player 0 range 1 10 players a,b".
    std::vector<std::string> Requests() const;
    void ClearRequests();
    std::vector<GameServiceAchievement> ReportedAchievements() const;
    int LeaderboardViewsShown() const;
    int AchievementsViewsShown() const;
    // The leaderboard of the most recent LoadScores (expired once released).
    std::weak_ptr<GameServiceLeaderboard> LastLeaderboard() const;

    // GameServiceBackend.
    bool HasLocalPlayerClass() override;
    bool IsLocalPlayerAuthenticated() override;
    bool IsLocalPlayerUnderage() override;
    std::optional<std::string> GetLocalPlayerAlias() override;
    std::optional<std::string> GetLocalPlayerID() override;
    void AuthenticateLocalPlayer(GameServiceCompletion completion) override;
    void LoadLocalPlayerPhoto(int size, GameServiceImageCompletion completion) override;
    void LoadFriendIDs(GameServiceIDListCompletion completion) override;
    void LoadPlayers(const std::vector<std::string>& playerIDs, GameServicePlayersCompletion completion) override;
    void LoadPlayerPhoto(const std::string& playerID, int size, GameServiceImageCompletion completion) override;
    void ReportScore(const std::string& category, int64_t value, GameServiceCompletion completion) override;
    void LoadAchievements(GameServiceAchievementsCompletion completion) override;
    void ReportAchievement(const GameServiceAchievement& achievement, GameServiceCompletion completion) override;
    void LoadAchievementDescriptions(GameServiceDescriptionsCompletion completion) override;
    void LoadAchievementImage(const std::string& identifier, GameServiceImageCompletion completion) override;
    void ResetAchievements(GameServiceCompletion completion) override;
    void LoadScores(const GameServiceLeaderboardPtr& leaderboard, GameServiceScoresCompletion completion) override;
    bool ShowLeaderboardView() override;
    bool ShowAchievementsView() override;

private:
    struct Task
    {
        int order;
        uint64_t sequence;
        std::function<void()> run;
    };
    void Post(int order, std::function<void()> run);
    void WorkerLoop();
    // Caller holds m_Mutex.
    std::optional<GameServiceError> ErrorFor(Operation operation) const;
    void Record(const std::string& request);

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::vector<Task> m_Tasks;
    uint64_t m_NextSequence = 0;
    bool m_Held = false;
    bool m_Running = false;
    bool m_Stop = false;

    bool m_ClassPresent = true;
    Player m_LocalPlayer;
    bool m_Authenticated = false;
    bool m_Underage = false;
    std::vector<std::string> m_FriendIDs;
    std::map<std::string, Player> m_Players;
    std::map<std::string, GameServiceAchievement> m_Achievements;
    std::vector<Description> m_Descriptions;
    std::map<std::string, Leaderboard> m_Leaderboards;
    std::optional<GameServiceError> m_Errors[kOperationCount];
    std::vector<std::string> m_Requests;
    std::vector<GameServiceAchievement> m_Reported;
    int m_LeaderboardViews = 0;
    int m_AchievementsViews = 0;
    std::weak_ptr<GameServiceLeaderboard> m_LastLeaderboard;

    std::thread m_Worker;
};
