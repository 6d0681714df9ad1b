// The shell's process-wide state: one application per process, so the
// delegate, the view and the surface share these values.
#pragma once

class GLContextSwitch;
struct EAGLView;

#include <string>
#include <vector>

// The main screen and the application's information entries, as the view
// code reads them.
struct ShellScreenInfo
{
    float x = 0.0f, y = 0.0f, width = 320.0f, height = 480.0f; // bounds in points
    int windowWidth = 0, windowHeight = 0; // the window's pixel size (0: the bounds)
    bool answersScale = true;
    float scale = 1.0f;
    bool answersIdiom = true;
    bool isTablet = false;
    // "UIInterfaceOrientation" and "UISupportedInterfaceOrientations".
    std::string infoInterfaceOrientation;
    std::vector<std::string> infoSupportedOrientations;
};

struct ShellState
{
    ShellScreenInfo screen;

    // System version at least 3.0, 3.1, 5.0 and 6.0.
    bool systemAtLeast30 = false;
    bool systemAtLeast31 = false;
    bool systemAtLeast50 = false;
    bool systemAtLeast60 = false;

    bool paused = false;            // resigned active: the pump skips frames
    bool renderingPrepared = false; // prepareRunLoop ran
    bool glContextReady = false;
    bool presentationSuppressed = false;

    // Orientation: the shell's current code (0 before the first view), the
    // code a movie controller left behind and whether a rotation attempt
    // is pending.
    int currentOrientation = 0;
    int pendingOrientation = 0;
    bool rotationAttemptPending = false;
    int statusBarOrientation = 1;
    bool statusBarHidden = false;

    EAGLView* glView = nullptr;
    GLContextSwitch* contexts = nullptr;
    void* glContext = nullptr;
    int glContextAPI = 0;
    // 1: the context made must be ES 1.1 (arcade --es1); 0: ES 2.0 first,
    // then ES 1.1.
    int requestedContextAPI = 0;
};

ShellState& GetShellState();
// Back to the start values (tests).
void ResetShellState();
