// The game service of a device without one: no local player, and every
// request completes at once, on the calling thread, with "not supported".
#include "PlatformDependent/zEroziVidode/GameCenter/GameServiceBackend.h"

#include <cstring>

// A namespace-scope const has internal linkage in C++ by default; the extern declaration in the
// included header is what lets other units link to this one.
const char* const kGameServiceErrorDomain = "GKErrorDomain";

// Only the header is checked: chunk checksums and pixel data are not, so a truncated PNG with an
// intact start still gives an image.
GameServiceImagePtr MakeGameServiceImageFromPNG(const std::vector<uint8_t>& png)
{
    // Signature, then the IHDR chunk: length, "IHDR", width and height as
    // big-endian 32-bit numbers.
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // 24 bytes are 8 of signature, 4 of length, 4 of "IHDR" and 4 each of width and height. The
    // size test comes first so that neither memcmp nor readBig reads past the end.
    if (png.size() < 24 || memcmp(png.data(), kSignature, 8) != 0 || memcmp(png.data() + 12, "IHDR", 4) != 0)
        return nullptr;
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int. Bytes 00 00 01 02 give 258.
    auto readBig = [&](size_t at) {
        return (uint32_t(png[at]) << 24) | (uint32_t(png[at + 1]) << 16) | (uint32_t(png[at + 2]) << 8) |
               uint32_t(png[at + 3]);
    };
    auto image = std::make_shared<GameServiceImage>();
    // Pixels are taken as points one to one; a float holds whole numbers exactly up to 16777216.
    image->width = float(readBig(16));
    image->height = float(readBig(20));
    image->png = png;
    return image;
}

namespace
{
// One shared object, built on the first call, so the pointer handed to a completion stays valid
// after the request returns.
const GameServiceError& NotSupported()
{
    static const GameServiceError error = {kGameServiceErrorDomain, kGameServiceErrorNotSupported,
                                           "The requested operation is not supported on this device"};
    return error;
}

// Holds no state. Completions run before the request method returns, so a caller must not hold a
// non-recursive lock that its completion also takes.
class UnsupportedGameService : public GameServiceBackend
{
public:
    bool HasLocalPlayerClass() override { return false; }
    bool IsLocalPlayerAuthenticated() override { return false; }
    bool IsLocalPlayerUnderage() override { return false; }
    std::optional<std::string> GetLocalPlayerAlias() override { return std::nullopt; }
    std::optional<std::string> GetLocalPlayerID() override { return std::nullopt; }
    // The completion is called untested: an empty std::function would throw
    // std::bad_function_call.
    void AuthenticateLocalPlayer(GameServiceCompletion completion) override { completion(&NotSupported()); }
    void LoadLocalPlayerPhoto(int, GameServiceImageCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    // The null list means none was returned, which differs from an empty list of friends.
    void LoadFriendIDs(GameServiceIDListCompletion completion) override { completion(nullptr, &NotSupported()); }
    void LoadPlayers(const std::vector<std::string>&, GameServicePlayersCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    void LoadPlayerPhoto(const std::string&, int, GameServiceImageCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    void ReportScore(const std::string&, int64_t, GameServiceCompletion completion) override
    {
        completion(&NotSupported());
    }
    void LoadAchievements(GameServiceAchievementsCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    void ReportAchievement(const GameServiceAchievement&, GameServiceCompletion completion) override
    {
        completion(&NotSupported());
    }
    void LoadAchievementDescriptions(GameServiceDescriptionsCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    void LoadAchievementImage(const std::string&, GameServiceImageCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    void ResetAchievements(GameServiceCompletion completion) override { completion(&NotSupported()); }
    // The leaderboard is left untouched, so its loading flag and earlier results stay as they
    // were.
    void LoadScores(const GameServiceLeaderboardPtr&, GameServiceScoresCompletion completion) override
    {
        completion(nullptr, &NotSupported());
    }
    bool ShowLeaderboardView() override { return false; }
    bool ShowAchievementsView() override { return false; }
};
} // namespace

// Each call makes a new instance owned by the caller; the base's virtual destructor makes deletion
// through the interface valid.
std::unique_ptr<GameServiceBackend> CreateUnsupportedGameService()
{
    return std::make_unique<UnsupportedGameService>();
}
