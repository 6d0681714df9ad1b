// The window, the full-screen GL view with its context, the root view
// controller's rotation rules, the launch image and the shell's screen
// orientation.
//
// Orientation codes: 1 portrait, 2 portrait upside down, 3 and 4 the two
// landscape orientations, 5 automatic rotation (requested only), 0 none. The
// allowed mask uses bit 1 << (code - 1); the platform's orientation mask
// shifts that once more (code 1 gives 2 ... code 4 gives 16).
//
// On Linux the window is the screen: the main screen's bounds are the
// window's size in its portrait form, and the orientation comes from the
// window's aspect (landscape gives 3, portrait 1) unless the command line
// names one. Main thread only.
#pragma once

#include "Classes/GLView.h"
#include "Classes/ShellGL.h"

#include <functional>
#include <string>

// What the platform hands the shell between frames.
enum class ShellEventType
{
    FocusLost,
    FocusGained,
    Minimized,
    Restored,
    CloseRequested,
    SurfaceLost,
    TouchBegan,
    TouchMoved,
    TouchEnded,
};

struct ShellEvent
{
    ShellEventType type;
    float x = 0.0f, y = 0.0f; // touches: the position in the view, in points
};

// A window and GL context back end: an SDL2 window with an OpenGL ES context,
// or EGL on Mesa's surfaceless platform.
class WindowBackend : public GLContextSwitch
{
public:
    // Opens the window (or the headless display) of this pixel size.
    virtual bool OpenWindow(int width, int height) = 0;
    // A context of this API (2 or 1), or null when the platform refuses it.
    virtual void* CreateContext(int api) = 0;
    // Fills the GL table for the current context of this API.
    virtual bool LoadGL(int api, ShellGLFunctions& out) = 0;
    // The current context's proc-address function LoadGL fills the table
    // from; the graphics device fills its own table from the same one. Null
    // for a back end without real GL (test back ends).
    virtual ShellProcLoader ProcLoader() const { return nullptr; }
    virtual GLDrawable* Drawable() = 0;
    virtual void ShowWindow() = 0;
    // The next pending event; false when none is pending.
    virtual bool PollEvent(ShellEvent& out) = 0;
    virtual const char* Name() const = 0;
};

void SetWindowBackend(WindowBackend* backend);
WindowBackend* GetWindowBackend();

// The view, made by CreateWindowAndView (null before).
EAGLView* GetGLView();

bool CreateWindowAndView(int* outWidth, int* outHeight, int* outAPI);

bool IsLandscapeOrientation(int code);
// The rotation (radians) of the view for a code, and its bounds from the
// main screen's bounds (both built on first use and kept).
float OrientationTransform(int code);
void OrientationBounds(int code, float& x, float& y, float& width, float& height);
std::string LaunchImageName(int code);
void ApplyScreenOrientation(int code);
void SyncOrientation();
void SyncStatusBarOrientation();

// The root view controller's rotation callbacks and rules.
struct DuzadViewController
{
    static void WillRotateToInterfaceOrientation(int to);
    static void DidRotateFromInterfaceOrientation(int from);
    static bool ShouldAutorotateToInterfaceOrientation(int orientation); // before system 6
    static bool ShouldAutorotate();                                      // system 6
    static int SupportedInterfaceOrientations();                         // system 6
};

// The movie view controller's rotation: the target waits for SyncOrientation.
struct DuzadVideoViewController
{
    static void WillRotateToInterfaceOrientation(int to);
    static void DidRotateFromInterfaceOrientation(int from);
};

// Notifications of the default notification centre ("kDuzadViewWillRotate",
// "kDuzadViewDidRotate", ...).
typedef std::function<void(const std::string& name)> ShellNotificationObserver;
int AddShellNotificationObserver(ShellNotificationObserver observer);
void RemoveShellNotificationObserver(int token);
void PostShellNotification(const std::string& name);

// The launch image and the loading indicator: stand-ins that keep what they
// would show.
struct SplashState
{
    bool exists = false;
    std::string imageName;
    float rotation = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    bool indicatorExists = false;
    int indicatorStyle = -1;
    bool indicatorAnimating = false;
    bool viewAnimationsEnabled = true;
    int rotationAttempts = 0; // requests to rotate to the device orientation
};
SplashState& GetSplashState();
void RemoveSplashView();

// Tests: forget the view, the tables, the splash and the observers.
void ResetWindowAndViewState();
