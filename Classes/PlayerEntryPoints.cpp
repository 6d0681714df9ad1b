/*
 * Most calls here fetch the host afresh, test it for null and pass the request on, so replacing
 * the host takes effect at the next call. Settings are read through one helper that falls back to
 * built-in defaults. State kept in this code itself is small: the first-level flag, the content
 * scale, the queued notification records and the last registration token and error. Graphics
 * set-up has a fixed order, in which the window must exist before the device is made, and loading
 * the first level changes the multisampling answer afterwards.
 */
#include "Classes/PlayerEntryPoints.h"

#include "Classes/WindowAndView.h"
#include "PlatformDependent/zEroziVidode/ScriptedInput.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

namespace
{
bool gFirstLevelLoaded = false;
float gContentScale = 1.0f;
// Both lists own their records: queueing allocates one, and only the matching clear function
// deletes it.
std::vector<LocalNotificationRecord*> gLocalNotifications;
std::vector<RemoteNotificationRecord*> gRemoteNotifications;
std::string gDeviceToken;
std::string gRegistrationError;

// Returns a reference, so the defaults are static and outlive the call. With a host installed, the
// reference is to the host's own settings.
const ShellPlayerSettings& Settings()
{
    static const ShellPlayerSettings kDefaults;
    PlayerHost* host = GetPlayerHost();
    return host != nullptr ? host->GetPlayerSettings() : kDefaults;
}

// All four touch events end here. The host isn't told which event it was; it has only the phase
// each ShellTouch carries.
void ForwardTouches(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->ProcessTouches(touches, allTouches);
}
} // namespace

// Gives the code and its mask bit, 1 << (code - 1): 3 gives code 3 and mask 4. Any value outside 2
// to 4 counts as 1 with mask 1. The mask pointer may be null.
int InterfaceToScreenOrientation(int interfaceOrientation, int* outMaskBit)
{
    int code = 1;
    int mask = 1;
    switch (interfaceOrientation)
    {
    case 2:
        code = 2;
        mask = 2;
        break;
    case 3:
        code = 3;
        mask = 4;
        break;
    case 4:
        code = 4;
        mask = 8;
        break;
    default:
        break;
    }
    if (outMaskBit != nullptr)
        *outMaskBit = mask;
    return code;
}

int GetRequestedOrientation()
{
    return GetPlayerHost() != nullptr ? GetPlayerHost()->GetRequestedOrientation() : 0;
}

void SetShellScreenOrientation(int code)
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->SetScreenOrientation(code);
}

// Takes a mask bit, not an orientation code: code 4 is asked about as 8. If several bits are
// passed, one allowed bit is enough.
bool IsOrientationAllowed(int maskBit)
{
    return GetPlayerHost() != nullptr && (GetPlayerHost()->GetAllowedOrientations() & maskBit) != 0;
}

int GetAccelerometerFrequency()
{
    return Settings().accelerometerFrequency;
}

int GetActivityIndicatorStyle()
{
    return Settings().activityIndicatorStyle;
}

bool GetUseOSAutorotation()
{
    return Settings().useOSAutorotation;
}

bool GetUse32BitDisplayBuffer()
{
    return Settings().use32BitDisplayBuffer;
}

int GetTargetResolution()
{
    return Settings().targetResolution;
}

// The window comes first because it supplies the size and API that the later steps need. False can
// mean no host, no window, an API other than 1 or 2, or a refusal by the host.
bool CreateGfxDevice()
{
    PlayerHost* host = GetPlayerHost();
    if (host == nullptr)
        return false;
    int width = 0;
    int height = 0;
    int api = 0;
    if (!CreateWindowAndView(&width, &height, &api))
        return false;
    host->SetScreenManagerSize(width, height);
    host->SetRenderWindowRect(width, height);
    if (api != 1 && api != 2)
        return false;
    return host->CreateGraphicsDevice(api);
}

bool IsGLESAPISupported(int api)
{
    return api == 1 || api == 2;
}

// Until the first level is loaded the caller's default stands; after that the quality setting is
// clamped to 0 to 4, so 8 gives 4 and -1 gives 0.
int GetMSAASamples(int defaultSamples)
{
    if (!gFirstLevelLoaded)
        return defaultSamples;
    int samples = Settings().qualityAntiAliasing;
    if (samples < 0)
        return 0;
    return samples > 4 ? 4 : samples;
}

void FinishRendering()
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->FinishRendering();
}

void SetContentScale(float scale)
{
    gContentScale = scale;
    // Touches arrive in view points; the input layer scales them to pixels.
    SetInputContentScale(scale);
}

float GetContentScale()
{
    return gContentScale;
}

// The flag is raised last, so code running during the load still sees false. It is raised without
// a host too.
void PlayerLoadFirstLevel()
{
    PlayerHost* host = GetPlayerHost();
    if (host != nullptr)
    {
        host->LoadFirstLevel();
        host->StartFrameTiming();
    }
    gFirstLevelLoaded = true;
}

bool IsFirstLevelLoaded()
{
    return gFirstLevelLoaded;
}

void SetApplicationPaused(bool paused)
{
    PlayerHost* host = GetPlayerHost();
    if (host == nullptr)
        return;
    // A pause requests state 2, so a player already in state 1 still gets the call; a repeated
    // request for the same state doesn't. Preferences are synced either way.
    int state = paused ? kPlayerPausedScreenReleased : kPlayerRunning;
    if (host->GetPlayerState() != state)
        host->PausePlayer(state);
    host->SyncPlayerPrefs();
}

void PlayerShutdown()
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->PlayerCleanup(true, true);
}

// Zero, a negative rate or no host gives 30, and higher rates are capped at 60: 45 stays 45, 120
// becomes 60.
int GetClampedTargetFrameRate()
{
    int target = GetPlayerHost() != nullptr ? GetPlayerHost()->GetTargetFrameRate() : 0;
    if (target <= 0)
        return 30;
    return target >= 60 ? 60 : target;
}

void ShareAudioWithEngine(bool share)
{
    PlayerHost* host = GetPlayerHost();
    if (host == nullptr)
        return;
    if (share)
        host->ReopenSoundSystem();
    else
        host->CloseSoundSystem();
}

// Decodes each sequence and checks the resulting code point. For E2 82 AC the lead leaves 2, the
// next byte makes 0x82 and the last 0x20AC, which is accepted. Zero length is valid.
bool IsValidUTF8(const char* text, size_t length)
{
    const unsigned char* at = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* end = at + length;
    while (at < end)
    {
        unsigned char lead = *at++;
        if (lead < 0x80)
            continue;
        int following;
        unsigned int codePoint;
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            following = 1;
            codePoint = lead & 0x1F;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            following = 2;
            codePoint = lead & 0x0F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            following = 3;
            codePoint = lead & 0x07;
        }
        else
            return false; // a continuation byte, an overlong lead or beyond U+10FFFF
        // Checked before the following bytes are read, so a sequence cut off at the end never
        // reads past the buffer.
        if (end - at < following)
            return false;
        for (int i = 0; i < following; ++i)
        {
            if ((at[i] & 0xC0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (at[i] & 0x3F);
        }
        at += following;
        // Lead bytes alone can't rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
        // 80 to 0x110000. Two-byte forms need no test, as C2 already starts at 0x80.
        bool overlong = (following == 2 && codePoint < 0x800) || (following == 3 && codePoint < 0x10000);
        bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF)
            return false;
    }
    return true;
}

std::string MakePlatformString(const char* engineText)
{
    if (engineText == nullptr)
        return std::string();
    std::string text(engineText);
    return IsValidUTF8(text.data(), text.size()) ? text : std::string();
}

// Works from the stored length, so zero bytes inside the text are kept, whereas MakePlatformString
// stops at the first one.
std::string MakeEngineString(const std::string* platformString)
{
    if (platformString == nullptr || !IsValidUTF8(platformString->data(), platformString->size()))
        return std::string();
    return *platformString;
}

void TouchesBegan(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void TouchesMoved(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void TouchesEnded(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void TouchesCancelled(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches)
{
    ForwardTouches(touches, allTouches);
}

void AccelerometerDidAccelerate(float x, float y, float z, double timestamp)
{
    if (GetPlayerHost() != nullptr)
        GetPlayerHost()->AddAcceleration(x, y, z, timestamp);
}

// Touches age only in the running state. In any other state scripted input is applied and the tick
// counted instead; without a host nothing happens.
void UpdateInput()
{
    PlayerHost* host = GetPlayerHost();
    if (host != nullptr && host->GetPlayerState() == kPlayerRunning)
        host->AgeTouches();
    else if (host != nullptr)
    {
        ApplyScriptedInputWhilePaused();
        host->CountPausedTick();
    }
}

void QueueLocalNotification(const ShellDictionary& notification)
{
    gLocalNotifications.push_back(new LocalNotificationRecord{notification});
}

void QueueRemoteNotification(const ShellDictionary& userInfo)
{
    gRemoteNotifications.push_back(new RemoteNotificationRecord{userInfo});
}

// Deletes the records themselves, so pointers taken earlier from GetLocalNotifications are no
// longer valid afterwards.
void ClearLocalNotifications()
{
    for (LocalNotificationRecord* record : gLocalNotifications)
        delete record;
    gLocalNotifications.clear();
}

void ClearRemoteNotifications()
{
    for (RemoteNotificationRecord* record : gRemoteNotifications)
        delete record;
    gRemoteNotifications.clear();
}

// This is the live list, not a copy: later queueing and clearing show through the reference.
const std::vector<LocalNotificationRecord*>& GetLocalNotifications()
{
    return gLocalNotifications;
}

const std::vector<RemoteNotificationRecord*>& GetRemoteNotifications()
{
    return gRemoteNotifications;
}

void SetRemoteNotificationDeviceToken(const std::string& token)
{
    gDeviceToken = token;
}

void SetRemoteNotificationError(const std::string& error)
{
    gRegistrationError = error;
}

const std::string& GetRemoteNotificationDeviceToken()
{
    return gDeviceToken;
}

const std::string& GetRemoteNotificationError()
{
    return gRegistrationError;
}

void ResetPlayerEntryPointState()
{
    gFirstLevelLoaded = false;
    gContentScale = 1.0f;
    // The clear functions are used because emptying the vectors alone would leak the records. The
    // installed host stays in place.
    ClearLocalNotifications();
    ClearRemoteNotifications();
    gDeviceToken.clear();
    gRegistrationError.clear();
}
