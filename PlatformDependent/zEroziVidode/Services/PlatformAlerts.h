// The platform's alerts as this build shows them: a title, a message and
// buttons in display order, drawn over everything and answered by a tap on
// a button.
//
// One alert is on screen at a time. An alert shown while another one is up
// waits and comes up when the first goes, in the order they were shown. While
// an alert is up it takes every touch that begins (the game and the
// module's views get none); a touch that begins and ends inside the same
// button answers the alert with that button's index and takes it away.
//
// The layout is a pure function of the alert, the view's size in points and
// a text measure, shared by the drawing, the touch test and the tests. The
// box is centred horizontally, min(270, view width - 16) points wide; its
// button row (for three or more stacked buttons, the last one) has its centre
// at 72% of the view's height and the box grows upwards from there (title,
// then message); a message that would take the box past the top of the view
// is cut, its tail truncated. One button fills the row, two sit side by side,
// three or more are stacked. Views less than 320 points tall get smaller rows
// and fonts. Main thread.
#pragma once

#include "PlatformDependent/zEroziVidode/Views/ViewGeometry.h"

#include <functional>
#include <string>
#include <vector>

struct PlatformTouch;

struct PlatformAlert
{
    std::string title;
    std::string message;
    std::vector<std::string> buttons; // in display order
};

// Who showed an alert: the scripts' alerts are the ones their dismissal
// takes away and whose showing they can ask about.
enum PlatformAlertOwner
{
    kAlertOwnerNative,
    kAlertOwnerScripts,
};

// Receives the index of the tapped button.
typedef std::function<void(int button)> PlatformAlertCompletion;

// Shows the alert now, or after those already up or waiting. A null
// completion: nobody needs the answer. An alert without buttons gets an
// "OK" button, so it can always be answered.
void ShowPlatformAlert(const PlatformAlert& alert, PlatformAlertCompletion completion,
                       PlatformAlertOwner owner = kAlertOwnerNative);
// The alert on screen; null when none is.
const PlatformAlert* GetShownPlatformAlert();
// True while an alert of this owner is on screen.
bool IsPlatformAlertShowing(PlatformAlertOwner owner);
// How many alerts wait behind the shown one.
int GetWaitingPlatformAlertCount();
// Takes the owner's alerts (shown and waiting) away unanswered; a waiting
// alert of another owner comes up.
void DismissPlatformAlerts(PlatformAlertOwner owner);
// Answers the shown alert as if the button were tapped; false when there is
// no alert or no such button.
bool AnswerPlatformAlert(int button);
// Forgets every alert without answering (tests, shut-down).
void ResetPlatformAlerts();

// Text sizes for the layout: the advance width of a line and the distance
// from one line's top to the next, both in points, for a font size in
// points. The shell installs the built-in font's measure.
struct AlertTextMeasure
{
    std::function<float(const std::string& text, float size, bool bold)> width;
    std::function<float(float size, bool bold)> lineHeight;
};
// Each character (UTF-8 code point) advances size * advance points; lines
// are size * 1.2 points apart (tests, and the layout before a font exists).
AlertTextMeasure FixedAdvanceTextMeasure(float advance = 0.5f);

struct PlatformAlertLayout
{
    float titleSize = 0, messageSize = 0, buttonSize = 0; // font sizes, points
    float titleLineHeight = 0, messageLineHeight = 0;
    ViewRect box, title, message;
    std::vector<std::string> titleLines, messageLines; // as wrapped and cut
    std::vector<ViewRect> buttons;                     // in display order
};

PlatformAlertLayout LayOutPlatformAlert(const PlatformAlert& alert, float viewWidth, float viewHeight,
                                        const AlertTextMeasure& measure);

// The text measure the touch test lays the shown alert out with (the
// drawing's); until one is set, the fixed advance.
void SetPlatformAlertTextMeasure(const AlertTextMeasure& measure);
const AlertTextMeasure& GetPlatformAlertTextMeasure();

// The modal touch interceptor of the device layer (SetModalTouchInterceptor):
// takes every touch that begins while an alert is up; a touch's location in
// view points of the input's view size.
bool PlatformAlertClaimTouch(const PlatformTouch& touch);
