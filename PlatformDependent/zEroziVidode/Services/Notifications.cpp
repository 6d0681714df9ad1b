#include "PlatformDependent/zEroziVidode/Services/Notifications.h"

#include "PlatformDependent/zEroziVidode/DeviceInfo.h"

#include <nlohmann/json.hpp>

namespace
{
LocalNotificationScheduler s_Scheduler;
bool s_HasLocalNotifications = true;
bool s_AnswersScheduled = true;
std::vector<uint8_t> s_DeviceToken;
std::string s_RegistrationError;

void SetText(std::optional<std::string>& field, const char* text)
{
    if (text != nullptr)
        field = std::string(text);
    else
        field.reset();
}

struct CalendarTables
{
    std::map<int, std::string> byNumber;
    std::map<std::string, int> byIdentifier;

    CalendarTables()
    {
        static const char* const kIdentifiers[] = {"gregorian", "buddhist", "chinese", "hebrew",
                                                   "islamic",   "islamic-civil", "japanese", "roc",
                                                   "persian",   "indian",   "iso8601"};
        const int count = CompareVersionTexts(kStandInSystemVersion, "4.0") >= 0 ? 11 : 7;
        for (int number = 0; number < count; ++number)
        {
            byNumber[number] = kIdentifiers[number];
            byIdentifier[kIdentifiers[number]] = number;
        }
    }
};

const CalendarTables& Calendars()
{
    static const CalendarTables tables;
    return tables;
}
} // namespace

LocalNotificationScheduler& GetLocalNotificationScheduler()
{
    return s_Scheduler;
}

void SetLocalNotificationPlatform(bool hasLocalNotifications, bool answersScheduledNotifications)
{
    s_HasLocalNotifications = hasLocalNotifications;
    s_AnswersScheduled = answersScheduledNotifications;
}

void LocalNotificationCreate(LocalNotificationWrapper& wrapper)
{
    wrapper.notification.reset();
    if (s_HasLocalNotifications)
        wrapper.notification = std::make_shared<LocalNotificationStandIn>();
}

void LocalNotificationSetFireDate(LocalNotificationWrapper& wrapper, double secondsSinceReferenceDate)
{
    if (wrapper.notification)
        wrapper.notification->fireDate = secondsSinceReferenceDate;
}

void LocalNotificationSetAlertBody(LocalNotificationWrapper& wrapper, const char* text)
{
    if (wrapper.notification)
        SetText(wrapper.notification->alertBody, text);
}

void LocalNotificationSetAlertAction(LocalNotificationWrapper& wrapper, const char* text)
{
    if (wrapper.notification)
        SetText(wrapper.notification->alertAction, text);
}

void LocalNotificationSetSoundName(LocalNotificationWrapper& wrapper, const char* text)
{
    if (wrapper.notification)
        SetText(wrapper.notification->soundName, text);
}

void LocalNotificationSetBadgeNumber(LocalNotificationWrapper& wrapper, int number)
{
    if (wrapper.notification)
        wrapper.notification->badgeNumber = number;
}

void LocalNotificationSetHasAction(LocalNotificationWrapper& wrapper, bool hasAction)
{
    if (wrapper.notification)
        wrapper.notification->hasAction = hasAction;
}

void LocalNotificationDestroy(LocalNotificationWrapper& wrapper)
{
    wrapper.notification.reset();
}

void ScheduleLocalNotification(const LocalNotificationWrapper& wrapper)
{
    if (wrapper.notification)
        s_Scheduler.scheduled.push_back(*wrapper.notification);
}

void PresentLocalNotificationNow(const LocalNotificationWrapper& wrapper)
{
    if (wrapper.notification)
        s_Scheduler.presented.push_back(*wrapper.notification);
}

void CancelAllLocalNotifications()
{
    if (!s_HasLocalNotifications || !s_AnswersScheduled)
        return;
    s_Scheduler.scheduled.clear();
    ++s_Scheduler.cancelAllCount;
}

void WrapReceivedLocalNotification(LocalNotificationWrapper& wrapper, const LocalNotificationStandIn& received)
{
    wrapper.notification = std::make_shared<LocalNotificationStandIn>(received);
}

void ParseRemoteNotification(const nlohmann::json& payload, RemoteNotification& r_record)
{
    r_record = RemoteNotification();
    if (!payload.is_object())
        return;
    for (auto entry = payload.begin(); entry != payload.end(); ++entry)
    {
        if (entry.key() != "aps")
        {
            if (!r_record.userInfo)
                r_record.userInfo = std::make_unique<nlohmann::json>(nlohmann::json::object());
            (*r_record.userInfo)[entry.key()] = entry.value();
            continue;
        }
        // The payload comes from outside: every value's type is checked and
        // a value of the wrong type is skipped.
        const nlohmann::json& aps = entry.value();
        if (!aps.is_object())
            continue;
        auto alert = aps.find("alert");
        if (alert != aps.end())
        {
            if (alert->is_object())
            {
                auto body = alert->find("body");
                if (body != alert->end() && body->is_string())
                    r_record.alertBody = body->get<std::string>();
                auto showView = alert->find("show-view");
                if (showView != alert->end() && showView->is_boolean())
                    r_record.hasAction = showView->get<bool>();
            }
            else if (alert->is_string())
                r_record.alertBody = alert->get<std::string>();
        }
        auto badge = aps.find("badge");
        if (badge != aps.end() && badge->is_number_integer())
        {
            const int64_t value = badge->get<int64_t>();
            if (value >= INT32_MIN && value <= INT32_MAX)
                r_record.badge = int32_t(value);
        }
        auto sound = aps.find("sound");
        if (sound != aps.end() && sound->is_string())
            r_record.soundName = sound->get<std::string>();
    }
}

void DestroyRemoteNotification(RemoteNotification& record)
{
    record.alertBody.clear();
    record.soundName.clear();
    record.userInfo.reset();
}

void StoreDeviceToken(const std::vector<uint8_t>& token)
{
    s_DeviceToken = token;
}

const std::vector<uint8_t>& GetDeviceToken()
{
    return s_DeviceToken;
}

void StoreRegistrationError(const char* localizedDescription)
{
    s_RegistrationError = localizedDescription != nullptr ? localizedDescription : "unknown error";
}

const std::string& GetRegistrationError()
{
    return s_RegistrationError;
}

const std::map<int, std::string>& GetCalendarIdentifiersByNumber()
{
    return Calendars().byNumber;
}

const std::map<std::string, int>& GetCalendarNumbersByIdentifier()
{
    return Calendars().byIdentifier;
}
