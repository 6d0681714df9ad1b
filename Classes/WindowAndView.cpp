/*
 * Builds the window, view, splash state, GL context and main surface at start, and keeps them in
 * step with the orientation afterwards. Orientation codes are 1 and 2 for the portrait pair and 3
 * and 4 for the landscape pair, with 0 for not yet set. Changes come either from SyncOrientation,
 * through ApplyScreenOrientation, or from the view controller's will and did rotate calls. Both
 * ways re-make the main surface only when portrait and landscape swap. The shared values live in
 * GetShellState and in the globals below.
 */
#include "Classes/WindowAndView.h"

#include "Classes/AppController.h"
#include "Classes/EAGLSurface.h"
#include "Classes/PlayerEntryPoints.h"
#include "Classes/ShellState.h"

#include <map>

namespace
{
const float kPi = 3.1415927f;

// Borrowed: nothing here deletes the backend, so its owner must keep it alive while it is set.
WindowBackend* gBackend = nullptr;
EAGLView* gView = nullptr;
// SetShellGLFunctions keeps a pointer to this table, so it must have static storage.
ShellGLFunctions gContextFunctions;
SplashState gSplash;

// The bounds are computed once from the screen info. Later changes to that info are not seen until
// ResetWindowAndViewState clears this flag.
bool gTablesBuilt = false;
float gBounds[5][4];

std::map<int, ShellNotificationObserver> gObservers;
int gNextObserverToken = 1;

void BuildTables()
{
    if (gTablesBuilt)
        return;
    const ShellScreenInfo& screen = GetShellState().screen;
    for (int code = 0; code <= 4; ++code)
    {
        // Landscape codes swap both pairs: a 320 by 480 screen gives 480 by 320 for codes 3 and 4,
        // and 320 by 480 for the others.
        bool landscape = IsLandscapeOrientation(code);
        gBounds[code][0] = landscape ? screen.y : screen.x;
        gBounds[code][1] = landscape ? screen.x : screen.y;
        gBounds[code][2] = landscape ? screen.height : screen.width;
        gBounds[code][3] = landscape ? screen.width : screen.height;
    }
    gTablesBuilt = true;
}

int ValidCode(int code)
{
    return code >= 1 && code <= 4 ? code : 1;
}

// The splash view turned back against the view's rotation on a phone: a
// landscape code takes the other landscape code's transform.
void TurnSplashBack(int code)
{
    const ShellScreenInfo& screen = GetShellState().screen;
    // On a 320 by 480 screen, code 3 takes code 4's rotation of minus a quarter turn and the
    // centre (240, 160).
    int turned = code == 3 ? 4 : code == 4 ? 3 : code;
    gSplash.rotation = OrientationTransform(turned);
    bool landscape = IsLandscapeOrientation(code);
    gSplash.centreX = (landscape ? screen.height : screen.width) / 2.0f;
    gSplash.centreY = (landscape ? screen.width : screen.height) / 2.0f;
}

// Re-makes the main surface for a new aspect and, once rendering is
// prepared, fills it with two frames that are not shown before presenting.
// A rotation asked for inside a frame (a script changing the allowed
// orientations refreshes the status bar) only re-makes the surface: the
// frame under way draws into it, as the player cannot run inside itself.
void RemakeSurfaceForAspect(bool fillFrames)
{
    EAGLSurface& surface = GetMainSurface();
    DestroySurface(&surface);
    CreateSurface(gView, &surface);
    if (!fillFrames || IsRunningPlayerLoop())
        return;
    ShellState& state = GetShellState();
    // The flag covers just the two filling frames and is cleared before the explicit present that
    // follows them.
    state.presentationSuppressed = true;
    PlayerLoopEntry();
    PlayerLoopEntry();
    FinishRendering();
    state.presentationSuppressed = false;
    PresentSurface(&surface);
}
} // namespace

void EAGLView::TouchesBegan(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches)
{
    // The free functions take ShellTouch lists, so both lists are copied field by field in their
    // order. The leading :: on the call is needed because the bare name would find this method
    // itself.
    std::vector<ShellTouch> a, b;
    for (const ViewTouch& t : touches)
        a.push_back({t.id, t.x, t.y, t.phase});
    for (const ViewTouch& t : allTouches)
        b.push_back({t.id, t.x, t.y, t.phase});
    ::TouchesBegan(a, b);
}

void EAGLView::TouchesMoved(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches)
{
    std::vector<ShellTouch> a, b;
    for (const ViewTouch& t : touches)
        a.push_back({t.id, t.x, t.y, t.phase});
    for (const ViewTouch& t : allTouches)
        b.push_back({t.id, t.x, t.y, t.phase});
    ::TouchesMoved(a, b);
}

void EAGLView::TouchesEnded(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches)
{
    std::vector<ShellTouch> a, b;
    for (const ViewTouch& t : touches)
        a.push_back({t.id, t.x, t.y, t.phase});
    for (const ViewTouch& t : allTouches)
        b.push_back({t.id, t.x, t.y, t.phase});
    ::TouchesEnded(a, b);
}

void EAGLView::TouchesCancelled(const std::vector<ViewTouch>& touches, const std::vector<ViewTouch>& allTouches)
{
    std::vector<ShellTouch> a, b;
    for (const ViewTouch& t : touches)
        a.push_back({t.id, t.x, t.y, t.phase});
    for (const ViewTouch& t : allTouches)
        b.push_back({t.id, t.x, t.y, t.phase});
    ::TouchesCancelled(a, b);
}

void SetWindowBackend(WindowBackend* backend)
{
    gBackend = backend;
}

WindowBackend* GetWindowBackend()
{
    return gBackend;
}

EAGLView* GetGLView()
{
    return gView;
}

bool IsLandscapeOrientation(int code)
{
    return code == 3 || code == 4;
}

float OrientationTransform(int code)
{
    // Radians: a half turn for 2, a quarter turn either way for 3 and 4, and none for 1 or any
    // other code.
    switch (code)
    {
    case 2:
        return kPi;
    case 3:
        return 1.5707964f;
    case 4:
        return -1.5707964f;
    default:
        return 0.0f;
    }
}

void OrientationBounds(int code, float& x, float& y, float& width, float& height)
{
    BuildTables();
    // Codes outside 1 to 4 use the bounds of code 1.
    const float* b = gBounds[ValidCode(code)];
    x = b[0];
    y = b[1];
    width = b[2];
    height = b[3];
}

// Joins base name, orientation and scale: a tablet at scale 2 that supports portrait gives
// "Default-Portrait@2x" for code 1, and a phone 568 points high gives "Default-568h@2x". The
// height is tested for non-tablets only.
std::string LaunchImageName(int code)
{
    const ShellScreenInfo& screen = GetShellState().screen;
    std::string scaleSuffix = screen.answersScale && screen.scale > 1.0f ? "@2x" : "";
    std::string orientationSuffix;
    if (screen.answersIdiom && screen.isTablet)
    {
        bool portraitPossible = false;
        bool landscapeFound = false;
        for (const std::string& entry : screen.infoSupportedOrientations)
        {
            if (entry == "UIInterfaceOrientationPortrait" || entry == "UIInterfaceOrientationPortraitUpsideDown")
                portraitPossible = true;
            if (entry == "UIInterfaceOrientationLandscapeLeft" || entry == "UIInterfaceOrientationLandscapeRight")
                landscapeFound = true;
        }
        // The supported list can overrule the code: with portrait entries only, a landscape code
        // still gives "-Portrait". Without any portrait entry, an empty list included, the result
        // is "-Landscape".
        bool landscapeMissing = !landscapeFound;
        orientationSuffix =
            portraitPossible && (!IsLandscapeOrientation(code) || landscapeMissing) ? "-Portrait" : "-Landscape";
    }
    else if (screen.height == 568.0f)
    {
        orientationSuffix = "-568h";
    }
    return "Default" + orientationSuffix + scaleSuffix;
}

void ApplyScreenOrientation(int code)
{
    ShellState& state = GetShellState();
    PlayerHost* host = GetPlayerHost();
    if (state.renderingPrepared)
        FinishRendering();
    // The keyboard's views are hidden before the bounds change and shown again once the surface
    // matches them.
    if (host != nullptr)
        host->HideKeyboardInputViews();
    if (gView != nullptr)
    {
        float x, y, width, height;
        OrientationBounds(code, x, y, width, height);
        gView->transformRotation = OrientationTransform(code);
        gView->SetBounds(x, y, width, height);
    }
    state.statusBarOrientation = code >= 1 && code <= 4 ? code : 1;
    SetShellScreenOrientation(code);
    // Compares with the old orientation, so the surface is re-made going from 1 to 3 but not from
    // 3 to 4.
    if (state.glContextReady && IsLandscapeOrientation(code) != IsLandscapeOrientation(state.currentOrientation))
        RemakeSurfaceForAspect(true);
    if (host != nullptr)
        host->ShowKeyboardInputViews();
    // Must come after the comparison above; set earlier, it would hide every change of aspect.
    state.currentOrientation = code;
}

// Brings the screen in line with what is wanted. An orientation left by the movie controller goes
// first and uses up the call; the requested one is looked at on a later call.
void SyncOrientation()
{
    ShellState& state = GetShellState();
    int requested = GetRequestedOrientation();
    if (requested == 5 && state.systemAtLeast50 && state.rotationAttemptPending)
    {
        // The flag set by SyncStatusBarOrientation is spent here, so one request counts one
        // attempt however often this runs.
        ++gSplash.rotationAttempts;
        state.rotationAttemptPending = false;
    }
    if (state.pendingOrientation != 0)
    {
        if (state.pendingOrientation != state.currentOrientation)
            ApplyScreenOrientation(state.pendingOrientation);
        // Cleared even when it matched the current orientation, otherwise it would block the
        // requested one on each later call.
        state.pendingOrientation = 0;
        return;
    }
    // 5 leaves rotation to the platform; 0 asks for nothing.
    if (requested == 5 || requested == 0)
        return;
    if (requested != state.currentOrientation)
        ApplyScreenOrientation(requested);
}

void SyncStatusBarOrientation()
{
    ShellState& state = GetShellState();
    // Left for SyncOrientation, which acts on it only when the requested orientation is 5 and the
    // system is at least 5.0.
    state.rotationAttemptPending = true;
    if (state.statusBarOrientation != state.currentOrientation)
        ApplyScreenOrientation(state.statusBarOrientation);
}

void DuzadViewController::WillRotateToInterfaceOrientation(int to)
{
    ShellState& state = GetShellState();
    // Stored before the notification is posted, so observers that read the shell state already see
    // the new orientation.
    state.currentOrientation = InterfaceToScreenOrientation(to, nullptr);
    PostShellNotification("kDuzadViewWillRotate");
    if (gSplash.exists || !GetUseOSAutorotation())
        gSplash.viewAnimationsEnabled = false;
    if (state.screen.answersIdiom && state.screen.isTablet && gSplash.exists)
        gSplash.imageName = LaunchImageName(state.currentOrientation);
}

void DuzadViewController::DidRotateFromInterfaceOrientation(int from)
{
    ShellState& state = GetShellState();
    bool phone = !(state.screen.answersIdiom && state.screen.isTablet);
    if (phone && gSplash.exists)
        TurnSplashBack(state.currentOrientation);
    if (gSplash.indicatorExists && gView != nullptr)
    {
        // Written after TurnSplashBack, so with an indicator the view's middle replaces the centre
        // set there.
        gSplash.centreX = gView->boundsWidth / 2.0f;
        gSplash.centreY = gView->boundsHeight / 2.0f;
    }
    SetShellScreenOrientation(state.currentOrientation);
    // The old code has to come from the argument, because the will-rotate call has already
    // overwritten the current orientation.
    int fromCode = InterfaceToScreenOrientation(from, nullptr);
    // Before rendering is prepared the surface is re-made without running frames to fill it.
    if (state.glContextReady && IsLandscapeOrientation(fromCode) != IsLandscapeOrientation(state.currentOrientation))
        RemakeSurfaceForAspect(state.renderingPrepared);
    if (gSplash.exists || !GetUseOSAutorotation())
        gSplash.viewAnimationsEnabled = true;
    PostShellNotification("kDuzadViewDidRotate");
}

bool DuzadViewController::ShouldAutorotateToInterfaceOrientation(int orientation)
{
    int requested = GetRequestedOrientation();
    int maskBit = 0;
    int code = InterfaceToScreenOrientation(orientation, &maskBit);
    // With 5 the allowed set decides; with a fixed request only the interface orientation that
    // maps to exactly that code passes.
    if (requested == 5)
        return IsOrientationAllowed(maskBit);
    return code == requested;
}

bool DuzadViewController::ShouldAutorotate()
{
    return GetRequestedOrientation() == 5;
}

int DuzadViewController::SupportedInterfaceOrientations()
{
    int mask = 0;
    // The allowed bits 1, 2, 4 and 8 move up by one because UIKit's orientation masks start at 2.
    // With 1 and 4 allowed the mask is 2 | 8 = 10.
    for (int bit = 1; bit <= 8; bit <<= 1)
    {
        if (IsOrientationAllowed(bit))
            mask |= bit << 1;
    }
    return mask;
}

namespace
{
// Carries the target code from the movie controller's will-rotate call to its did-rotate call.
int gVideoTarget = 0;
}

void DuzadVideoViewController::WillRotateToInterfaceOrientation(int to)
{
    gVideoTarget = InterfaceToScreenOrientation(to, nullptr);
}

void DuzadVideoViewController::DidRotateFromInterfaceOrientation(int from)
{
    // Only recorded here; the next SyncOrientation applies it to the view and the surface.
    GetShellState().pendingOrientation = gVideoTarget;
}

int AddShellNotificationObserver(ShellNotificationObserver observer)
{
    // Tokens start at 1, leaving 0 free to mean no observer. The counter also survives a state
    // reset, so an old token cannot remove a newer observer.
    int token = gNextObserverToken++;
    gObservers[token] = std::move(observer);
    return token;
}

void RemoveShellNotificationObserver(int token)
{
    gObservers.erase(token);
}

void PostShellNotification(const std::string& name)
{
    // Works on a copy, so an observer may add or remove observers while it is called. One removed
    // during the post is still called this time, and one added waits for the next. The order is
    // that of registration.
    std::map<int, ShellNotificationObserver> observers = gObservers;
    for (auto& entry : observers)
        entry.second(name);
}

SplashState& GetSplashState()
{
    return gSplash;
}

void RemoveSplashView()
{
    // Only the flags change; the image name, centre and attempt count keep their last values.
    gSplash.indicatorAnimating = false;
    gSplash.exists = false;
    gSplash.indicatorExists = false;
}

// Runs the start sequence and writes the three outputs only on success. A false return can leave
// the window, view and splash state already made.
bool CreateWindowAndView(int* outWidth, int* outHeight, int* outAPI)
{
    ShellState& state = GetShellState();
    const ShellScreenInfo& screen = state.screen;
    if (gBackend == nullptr)
        return false;
    // A window size of 0 falls back to the bounds in points, 320 by 480 with the default screen
    // info.
    int windowWidth = screen.windowWidth > 0 ? screen.windowWidth : int(screen.width);
    int windowHeight = screen.windowHeight > 0 ? screen.windowHeight : int(screen.height);
    if (!gBackend->OpenWindow(windowWidth, windowHeight))
        return false;

    // 1-3: the window, the view with the screen's bounds, the splash view and
    // the indicator.
    if (gView == nullptr)
        gView = new EAGLView();
    gView->multipleTouchEnabled = true;
    gView->exclusiveTouch = true;
    gView->SetBounds(screen.x, screen.y, screen.width, screen.height);
    gView->layer.drawable = gBackend->Drawable();
    state.glView = gView;
    gSplash = SplashState();
    gSplash.exists = true;
    int indicatorStyle = GetActivityIndicatorStyle();
    // A negative style means no indicator, so its fields keep the fresh defaults.
    if (indicatorStyle >= 0)
    {
        gSplash.indicatorExists = true;
        gSplash.indicatorStyle = indicatorStyle;
    }

    // 4: orientation notifications and, from system 5, a rotation attempt.
    PostShellNotification("UIDeviceOrientationDidChangeNotification");
    if (state.systemAtLeast50)
        ++gSplash.rotationAttempts;

    // 5: the initial orientation from the information entries.
    if (state.currentOrientation == 0)
    {
        // An orientation set earlier is kept. An empty or unknown entry gives code 1; note that
        // LandscapeLeft maps to 4 and LandscapeRight to 3.
        const std::string& entry = screen.infoInterfaceOrientation;
        int code = 1;
        if (entry == "UIInterfaceOrientationPortraitUpsideDown")
            code = 2;
        else if (entry == "UIInterfaceOrientationLandscapeLeft")
            code = 4;
        else if (entry == "UIInterfaceOrientationLandscapeRight")
            code = 3;
        state.currentOrientation = code;
    }
    int orientation = state.currentOrientation;

    // 6-8: the launch image and the first orientation.
    gSplash.imageName = LaunchImageName(ValidCode(orientation));
    SetShellScreenOrientation(orientation);
    if (orientation != 1)
    {
        // The code passed is already the current orientation, so no aspect change is seen and no
        // surface is re-made before the context and GL table are ready.
        ApplyScreenOrientation(orientation);
        if (!(screen.answersIdiom && screen.isTablet))
            TurnSplashBack(orientation);
    }

    // 9: the context, API 2 first (only API 1 when that was asked for).
    void* context = state.glContext;
    int api = state.glContextAPI;
    // A context from an earlier call is reused together with its API. Otherwise ES 2 is tried and
    // then ES 1.1, and a request for 1 skips the first try.
    if (context == nullptr)
    {
        api = 2;
        context = state.requestedContextAPI == 1 ? nullptr : gBackend->CreateContext(2);
        if (context == nullptr)
        {
            api = 1;
            context = gBackend->CreateContext(1);
        }
        if (context == nullptr)
            return false;
    }
    if (!gBackend->MakeCurrent(context))
    {
        // Forgetting the context makes a later call create a new one instead of retrying this one.
        state.glContext = nullptr;
        return false;
    }
    state.glContext = context;
    state.glContextAPI = api;
    state.contexts = gBackend;
    if (!gBackend->LoadGL(api, gContextFunctions))
        return false;
    // From here ShellGL() answers from the loaded table, which the viewport call below goes
    // through.
    SetShellGLFunctions(&gContextFunctions);

    // 10-12: the main surface, the viewport, the window shown.
    EAGLSurface& surface = GetMainSurface();
    InitGLSurface(gView, GetUse32BitDisplayBuffer() ? kColorFormatRGBA8 : kColorFormatRGB565, kDepthFormat16,
                  GetMSAASamples(0), &surface);
    if (ShellGL().Viewport != nullptr)
        ShellGL().Viewport(0, 0, GLsizei(surface.width), GLsizei(surface.height));
    gBackend->ShowWindow();

    *outWidth = int(surface.width);
    *outHeight = int(surface.height);
    *outAPI = api;
    // Set last, since ApplyScreenOrientation and the rotation callbacks take it as leave to
    // destroy and re-make the surface.
    state.glContextReady = true;
    return true;
}

// Puts back the start values of the view, tables, splash and observers. The backend pointer stays
// set, and the emptied function table leaves null entries for whoever still has it installed.
void ResetWindowAndViewState()
{
    delete gView;
    gView = nullptr;
    gTablesBuilt = false;
    gSplash = SplashState();
    gObservers.clear();
    gVideoTarget = 0;
    gContextFunctions = ShellGLFunctions{};
}
