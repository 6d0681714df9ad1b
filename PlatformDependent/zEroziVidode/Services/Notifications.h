// Local and remote notifications over a recording scheduler. A local
// notification's platform object is a LocalNotificationStandIn; scheduling,
// presenting and cancelling are recorded by the scheduler, where tests and
// the shell read them.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Seconds between the Unix epoch and the platform's reference date
// (2001-01-01 00:00:00 UTC).
const double kReferenceDateUnixSeconds = 978307200.0;

struct LocalNotificationStandIn
{
    // An absent text is the platform's nil; an empty one is set but empty.
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    std::optional<std::string> soundName;
    int badgeNumber = 0;
    bool hasAction = true;
    // Seconds since the reference date; absent until set.
    std::optional<double> fireDate;
};

struct LocalNotificationWrapper
{
    std::shared_ptr<LocalNotificationStandIn> notification;
};

struct LocalNotificationScheduler
{
    std::vector<LocalNotificationStandIn> scheduled;
    std::vector<LocalNotificationStandIn> presented;
    int cancelAllCount = 0;
};
LocalNotificationScheduler& GetLocalNotificationScheduler();
// Whether the stand-in platform has local notifications at all, and whether
// its application answers the scheduled-notifications query. Both default
// to true.
void SetLocalNotificationPlatform(bool hasLocalNotifications, bool answersScheduledNotifications = true);

void LocalNotificationCreate(LocalNotificationWrapper& wrapper);
void LocalNotificationSetFireDate(LocalNotificationWrapper& wrapper, double secondsSinceReferenceDate);
// A null text clears the value.
void LocalNotificationSetAlertBody(LocalNotificationWrapper& wrapper, const char* text);
void LocalNotificationSetAlertAction(LocalNotificationWrapper& wrapper, const char* text);
void LocalNotificationSetSoundName(LocalNotificationWrapper& wrapper, const char* text);
void LocalNotificationSetBadgeNumber(LocalNotificationWrapper& wrapper, int number);
void LocalNotificationSetHasAction(LocalNotificationWrapper& wrapper, bool hasAction);
void LocalNotificationDestroy(LocalNotificationWrapper& wrapper);
void ScheduleLocalNotification(const LocalNotificationWrapper& wrapper);
void PresentLocalNotificationNow(const LocalNotificationWrapper& wrapper);
void CancelAllLocalNotifications();
// Fills a wrapper with a copy of a received notification.
void WrapReceivedLocalNotification(LocalNotificationWrapper& wrapper, const LocalNotificationStandIn& received);

struct RemoteNotification
{
    std::string alertBody;
    bool hasAction = true;
    int32_t badge = 0;
    std::string soundName;
    // Every top-level entry other than "aps"; absent when there is none.
    std::unique_ptr<nlohmann::json> userInfo;
};

// Fills a record from a push payload. Entries of the wrong type are ignored
// and the rest is parsed; a payload that is not an object gives the defaults.
void ParseRemoteNotification(const nlohmann::json& payload, RemoteNotification& r_record);
void DestroyRemoteNotification(RemoteNotification& record);

// The push device token (a copy; the previous one is dropped) and the last
// registration error.
void StoreDeviceToken(const std::vector<uint8_t>& token);
const std::vector<uint8_t>& GetDeviceToken();
// A null description stores "unknown error".
void StoreRegistrationError(const char* localizedDescription);
const std::string& GetRegistrationError();

// Calendar numbers and identifiers, both ways; 7 to 10 only on system 4.0
// or later (always, with the stand-in's "6.0").
const std::map<int, std::string>& GetCalendarIdentifiersByNumber();
const std::map<std::string, int>& GetCalendarNumbersByIdentifier();
