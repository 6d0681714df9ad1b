// The plain functions through which the shell and the plug-ins reach the
// engine: orientation and screen, player settings, graphics, player life,
// text conversion, and the forwarding of input and notifications. Each
// forwards to the installed PlayerHost; with no host installed they answer
// neutral values. Main thread only.
#pragma once

#include "Classes/PlayerHost.h"

#include <string>
#include <utility>
#include <vector>

// Orientation and screen.
int InterfaceToScreenOrientation(int interfaceOrientation, int* outMaskBit);
int GetRequestedOrientation();
void SetShellScreenOrientation(int code);
bool IsOrientationAllowed(int maskBit);

// Player settings.
int GetAccelerometerFrequency();
int GetActivityIndicatorStyle();
bool GetUseOSAutorotation();
bool GetUse32BitDisplayBuffer();
int GetTargetResolution();

// Graphics.
// Makes the window, view, context and main surface, sizes the screen manager
// and the render window, then the graphics device of the context's API.
bool CreateGfxDevice();
bool IsGLESAPISupported(int api);
int GetMSAASamples(int defaultSamples);
void FinishRendering();
void SetContentScale(float scale);
float GetContentScale();

// Player life.
void PlayerLoadFirstLevel();
bool IsFirstLevelLoaded();
void SetApplicationPaused(bool paused);
void PlayerShutdown();
int GetClampedTargetFrameRate();
void ShareAudioWithEngine(bool share);

// Text conversion. The platform's strings are UTF-8 std::strings here; text
// that is null or not valid UTF-8 gives the empty string.
bool IsValidUTF8(const char* text, size_t length);
std::string MakePlatformString(const char* engineText);
std::string MakeEngineString(const std::string* platformString);

// Input.
void TouchesBegan(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void TouchesMoved(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void TouchesEnded(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void TouchesCancelled(const std::vector<ShellTouch>& touches, const std::vector<ShellTouch>& allTouches);
void AccelerometerDidAccelerate(float x, float y, float z, double timestamp);
void UpdateInput();

// Notifications. A notification's dictionary is its list of (key, value)
// pairs; the records keep copies until the scripts clear them.
typedef std::vector<std::pair<std::string, std::string>> ShellDictionary;

struct LocalNotificationRecord
{
    ShellDictionary notification;
};

struct RemoteNotificationRecord
{
    ShellDictionary userInfo;
};

void QueueLocalNotification(const ShellDictionary& notification);
void QueueRemoteNotification(const ShellDictionary& userInfo);
void ClearLocalNotifications();
void ClearRemoteNotifications();
const std::vector<LocalNotificationRecord*>& GetLocalNotifications();
const std::vector<RemoteNotificationRecord*>& GetRemoteNotifications();
void SetRemoteNotificationDeviceToken(const std::string& token);
void SetRemoteNotificationError(const std::string& error);
const std::string& GetRemoteNotificationDeviceToken();
const std::string& GetRemoteNotificationError();

// Tests: forget the first-level flag, the content scale and the records.
void ResetPlayerEntryPointState();
