#include "PlatformDependent/zEroziVidode/GameCenter/FakeGameService.h"

#include <algorithm>
#include <ctime>

namespace
{
GameServiceError NoPhoto()
{
    return {kGameServiceErrorDomain, kGameServiceErrorNoPhoto, "The player has no photo"};
}

std::string Text(const std::optional<std::string>& text)
{
    return text ? *text : "(null)";
}

std::string Join(const std::vector<std::string>& items)
{
    std::string joined;
    for (const std::string& item : items)
        joined += (joined.empty() ? "" : ",") + item;
    return joined;
}
} // namespace

FakeGameService::FakeGameService() : m_Worker([this] { WorkerLoop(); })
{
}

FakeGameService::~FakeGameService()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stop = true;
        m_Held = false;
    }
    m_Wake.notify_all();
    m_Worker.join();
}

void FakeGameService::Post(int order, std::function<void()> run)
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Tasks.push_back({order, m_NextSequence++, std::move(run)});
    }
    m_Wake.notify_all();
}

void FakeGameService::WorkerLoop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        m_Wake.wait(lock, [this] { return m_Stop || (!m_Held && !m_Tasks.empty()); });
        // Pending completions still run when stopping, so no request is lost.
        if (m_Tasks.empty())
            return;
        auto next = std::min_element(m_Tasks.begin(), m_Tasks.end(), [](const Task& a, const Task& b) {
            return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
        });
        std::function<void()> run = std::move(next->run);
        m_Tasks.erase(next);
        m_Running = true;
        lock.unlock();
        run();
        lock.lock();
        m_Running = false;
        if (m_Tasks.empty())
            m_Idle.notify_all();
    }
}

void FakeGameService::Hold()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Held = true;
}

void FakeGameService::Release()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Held = false;
    }
    m_Wake.notify_all();
}

void FakeGameService::WaitUntilIdle()
{
    Release();
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Idle.wait(lock, [this] { return m_Tasks.empty() && !m_Running; });
}

std::optional<GameServiceError> FakeGameService::ErrorFor(Operation operation) const
{
    return m_Errors[operation];
}

void FakeGameService::Record(const std::string& request)
{
    m_Requests.push_back(request);
}

void FakeGameService::SetLocalPlayerClassPresent(bool present)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_ClassPresent = present;
}

void FakeGameService::SetLocalPlayer(const Player& player, bool authenticated, bool underage)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_LocalPlayer = player;
    m_Authenticated = authenticated;
    m_Underage = underage;
}

void FakeGameService::SetFriendIDs(const std::vector<std::string>& ids)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_FriendIDs = ids;
}

void FakeGameService::AddPlayer(const Player& player)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Players[player.info.playerID.value_or("")] = player;
}

void FakeGameService::SetAchievement(const GameServiceAchievement& achievement)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Achievements[achievement.identifier.value_or("")] = achievement;
}

void FakeGameService::AddDescription(const Description& description)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Descriptions.push_back(description);
}

void FakeGameService::SetLeaderboard(const std::string& category, const Leaderboard& leaderboard)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Leaderboards[category] = leaderboard;
}

void FakeGameService::SetError(Operation operation, const GameServiceError& error)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Errors[operation] = error;
}

void FakeGameService::ClearError(Operation operation)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Errors[operation].reset();
}

std::vector<std::string> FakeGameService::Requests() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void FakeGameService::ClearRequests()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Requests.clear();
    m_Reported.clear();
}

std::vector<GameServiceAchievement> FakeGameService::ReportedAchievements() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Reported;
}

int FakeGameService::LeaderboardViewsShown() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LeaderboardViews;
}

int FakeGameService::AchievementsViewsShown() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_AchievementsViews;
}

std::weak_ptr<GameServiceLeaderboard> FakeGameService::LastLeaderboard() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastLeaderboard;
}

bool FakeGameService::HasLocalPlayerClass()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ClassPresent;
}

bool FakeGameService::IsLocalPlayerAuthenticated()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated;
}

bool FakeGameService::IsLocalPlayerUnderage()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Underage;
}

std::optional<std::string> FakeGameService::GetLocalPlayerAlias()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated ? m_LocalPlayer.info.alias : std::nullopt;
}

std::optional<std::string> FakeGameService::GetLocalPlayerID()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Authenticated ? m_LocalPlayer.info.playerID : std::nullopt;
}

void FakeGameService::AuthenticateLocalPlayer(GameServiceCompletion completion)
{
    std::optional<GameServiceError> error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("Authenticate");
        error = ErrorFor(kAuthenticate);
    }
    Post(0, [this, error, completion] {
        if (!error)
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Authenticated = true;
        }
        completion(error ? &*error : nullptr);
    });
}

namespace
{
// The completion of a photo or image load from scripted bytes and error.
std::function<void()> ImageTask(const std::vector<uint8_t>& bytes, const std::optional<GameServiceError>& scripted,
                                const std::optional<GameServiceError>& injected,
                                GameServiceImageCompletion completion)
{
    GameServiceImagePtr image = bytes.empty() ? nullptr : MakeGameServiceImageFromPNG(bytes);
    std::optional<GameServiceError> error = injected ? injected : scripted;
    if (!image && !error)
        error = NoPhoto();
    return [image, error, completion] { completion(image, error ? &*error : nullptr); };
}
} // namespace

void FakeGameService::LoadLocalPlayerPhoto(int size, GameServiceImageCompletion completion)
{
    std::function<void()> task;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadLocalPlayerPhoto " + std::to_string(size));
        task = ImageTask(m_LocalPlayer.photo, m_LocalPlayer.photoError, ErrorFor(kLocalPlayerPhoto), completion);
    }
    Post(0, std::move(task));
}

void FakeGameService::LoadFriendIDs(GameServiceIDListCompletion completion)
{
    std::optional<GameServiceError> error;
    std::vector<std::string> ids;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadFriendIDs");
        error = ErrorFor(kLoadFriends);
        ids = m_FriendIDs;
    }
    Post(0, [ids, error, completion] {
        if (error)
            completion(nullptr, &*error);
        else
            completion(&ids, nullptr);
    });
}

void FakeGameService::LoadPlayers(const std::vector<std::string>& playerIDs, GameServicePlayersCompletion completion)
{
    std::optional<GameServiceError> error;
    std::vector<GameServicePlayer> players;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadPlayers " + Join(playerIDs));
        error = ErrorFor(kLoadPlayers);
        for (const std::string& id : playerIDs)
        {
            auto found = m_Players.find(id);
            if (found != m_Players.end())
                players.push_back(found->second.info);
        }
    }
    Post(0, [players, error, completion] {
        if (error)
            completion(nullptr, &*error);
        else
            completion(&players, nullptr);
    });
}

void FakeGameService::LoadPlayerPhoto(const std::string& playerID, int size, GameServiceImageCompletion completion)
{
    std::function<void()> task;
    int order = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadPlayerPhoto " + playerID + " " + std::to_string(size));
        auto found = m_Players.find(playerID);
        const Player none;
        const Player& player = found != m_Players.end() ? found->second : none;
        order = player.photoOrder;
        task = ImageTask(player.photo, player.photoError, ErrorFor(kPlayerPhoto), completion);
    }
    Post(order, std::move(task));
}

void FakeGameService::ReportScore(const std::string& category, int64_t value, GameServiceCompletion completion)
{
    std::optional<GameServiceError> error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("ReportScore " + category + " " + std::to_string(value));
        error = ErrorFor(kReportScore);
    }
    Post(0, [error, completion] { completion(error ? &*error : nullptr); });
}

void FakeGameService::LoadAchievements(GameServiceAchievementsCompletion completion)
{
    std::optional<GameServiceError> error;
    std::vector<GameServiceAchievement> achievements;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadAchievements");
        error = ErrorFor(kLoadAchievements);
        for (const auto& entry : m_Achievements)
            achievements.push_back(entry.second);
    }
    Post(0, [achievements, error, completion] {
        if (error)
            completion(nullptr, &*error);
        else
            completion(&achievements, nullptr);
    });
}

void FakeGameService::ReportAchievement(const GameServiceAchievement& achievement, GameServiceCompletion completion)
{
    std::optional<GameServiceError> error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        char percent[64];
        snprintf(percent, sizeof(percent), "%g", achievement.percentComplete);
        Record("ReportAchievement " + achievement.identifier.value_or("") + " " + percent);
        m_Reported.push_back(achievement);
        error = ErrorFor(kReportAchievement);
        if (!error)
        {
            GameServiceAchievement stored = achievement;
            stored.completed = stored.percentComplete >= 100.0;
            stored.lastReportedDate = double(time(nullptr));
            m_Achievements[stored.identifier.value_or("")] = stored;
        }
    }
    Post(0, [error, completion] { completion(error ? &*error : nullptr); });
}

void FakeGameService::LoadAchievementDescriptions(GameServiceDescriptionsCompletion completion)
{
    std::optional<GameServiceError> error;
    std::vector<GameServiceAchievementDescription> descriptions;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadAchievementDescriptions");
        error = ErrorFor(kLoadAchievementDescriptions);
        for (const Description& description : m_Descriptions)
            descriptions.push_back(description.info);
    }
    Post(0, [descriptions, error, completion] {
        if (error)
            completion(nullptr, &*error);
        else
            completion(&descriptions, nullptr);
    });
}

void FakeGameService::LoadAchievementImage(const std::string& identifier, GameServiceImageCompletion completion)
{
    std::function<void()> task;
    int order = 0;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadAchievementImage " + identifier);
        const Description none;
        const Description* found = &none;
        for (const Description& description : m_Descriptions)
            if (description.info.identifier.value_or("") == identifier)
                found = &description;
        order = found->imageOrder;
        task = ImageTask(found->image, found->imageError, ErrorFor(kAchievementImage), completion);
    }
    Post(order, std::move(task));
}

void FakeGameService::ResetAchievements(GameServiceCompletion completion)
{
    std::optional<GameServiceError> error;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("ResetAchievements");
        error = ErrorFor(kResetAchievements);
        if (!error)
            m_Achievements.clear();
    }
    Post(0, [error, completion] { completion(error ? &*error : nullptr); });
}

void FakeGameService::LoadScores(const GameServiceLeaderboardPtr& leaderboard, GameServiceScoresCompletion completion)
{
    std::optional<GameServiceError> error;
    Leaderboard found;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        Record("LoadScores " + Text(leaderboard->category) + " time " + std::to_string(leaderboard->timeScope) +
               " player " + std::to_string(leaderboard->playerScope) + " range " +
               std::to_string(leaderboard->rangeStart) + " " + std::to_string(leaderboard->rangeLength) +
               (leaderboard->restrictedToPlayers ? " players " + Join(leaderboard->playerIDs) : ""));
        error = ErrorFor(kLoadScores);
        auto entry = m_Leaderboards.find(leaderboard->category.value_or(""));
        if (entry != m_Leaderboards.end())
            found = entry->second;
        m_LastLeaderboard = leaderboard;
    }
    leaderboard->loading = true;
    // The request holds the leaderboard until it completes, as the service does.
    Post(0, [leaderboard, found, error, completion] {
        if (!error)
        {
            leaderboard->localPlayerScore = found.localPlayerScore;
            leaderboard->maxRange = found.maxRange;
            leaderboard->title = found.title;
        }
        leaderboard->loading = false;
        if (error)
            completion(nullptr, &*error);
        else
            completion(&found.scores, nullptr);
    });
}

bool FakeGameService::ShowLeaderboardView()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("ShowLeaderboardView");
    ++m_LeaderboardViews;
    return true;
}

bool FakeGameService::ShowAchievementsView()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    Record("ShowAchievementsView");
    ++m_AchievementsViews;
    return true;
}
