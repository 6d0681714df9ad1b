/*
 * Keeps the alerts in one queue whose front is the shown one, lays that alert out from a text
 * measure, and turns touches into answers. Showing appends to the queue; answering and dismissing
 * remove from it, and whatever is then at the front is on screen. The touch test computes the
 * layout anew from the input view's size and the stored measure, and s_Touch carries the pressed
 * button from a touch's begin to its end. Queue, touch and measure are globals without locks, so
 * the calls belong on one thread.
 */
#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"

#include "PlatformDependent/zEroziVidode/Views/TextWrap.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace
{
struct QueuedAlert
{
    PlatformAlert alert;
    // May be null; AnswerPlatformAlert checks before calling it.
    PlatformAlertCompletion completion;
    PlatformAlertOwner owner;
};

// The front is on screen, the rest wait.
std::deque<QueuedAlert> s_Alerts;

// The touch that began on a button of the shown alert, and that button
// (-1: it began outside every button).
struct AlertTouch
{
    // 0 means that no touch is being followed.
    uintptr_t identity = 0;
    int button = -1;
};
AlertTouch s_Touch;

AlertTextMeasure& TouchMeasure()
{
    // Built on first use, so it is ready whatever order globals are constructed in; handed out by
    // reference so that the setter can assign through it.
    static AlertTextMeasure measure = FixedAdvanceTextMeasure();
    return measure;
}

// The length of the UTF-8 sequence that starts with this byte.
size_t CodePointLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    // ASCII and stray continuation bytes both count as one, so a walk over malformed text still
    // moves forward.
    return 1;
}

size_t CountCodePoints(const std::string& text)
{
    size_t count = 0;
    // The two bytes 0xC3 0xA9 count as one character: 0xC3 gives a step of 2. A sequence cut off
    // at the end steps past the size, which simply ends the loop.
    for (size_t i = 0; i < text.size(); i += CodePointLength(static_cast<unsigned char>(text[i])))
        ++count;
    return count;
}

// Lines no wider than width by the alert's measure; past maxLines (0: any
// number) the last line ends with "...". A text of blanks takes no line.
std::vector<std::string> Wrap(const std::string& text, float size, bool bold, float width, int maxLines,
                              const AlertTextMeasure& measure)
{
    std::vector<std::string> lines =
        WrapTextLines(text, width, maxLines, [&](const std::string& line) { return measure.width(line, size, bold); });
    // The layout multiplies line count by line height, so a lone empty line would reserve a blank
    // row.
    if (lines.size() == 1 && lines[0].empty())
        lines.clear();
    return lines;
}

// The next alert is already at the front, so only the touch needs clearing; otherwise a finger put
// down on the old alert could answer the new one when lifted.
void BringUpNext()
{
    s_Touch = AlertTouch();
}
} // namespace

AlertTextMeasure FixedAdvanceTextMeasure(float advance)
{
    AlertTextMeasure measure;
    // Four characters at size 17 with advance 0.5 measure 34 points. Bold makes no difference to
    // this measure.
    measure.width = [advance](const std::string& text, float size, bool)
    { return float(CountCodePoints(text)) * size * advance; };
    measure.lineHeight = [](float size, bool) { return size * 1.2f; };
    return measure;
}

void ShowPlatformAlert(const PlatformAlert& alert, PlatformAlertCompletion completion,
                       PlatformAlertOwner owner)
{
    QueuedAlert queued{alert, std::move(completion), owner};
    if (queued.alert.buttons.empty())
        queued.alert.buttons.push_back("OK");
    s_Alerts.push_back(std::move(queued));
}

// The pointer leads into the queue: showing further alerts leaves it valid, but do not keep it
// across an answer, a dismissal or a reset.
const PlatformAlert* GetShownPlatformAlert()
{
    return s_Alerts.empty() ? nullptr : &s_Alerts.front().alert;
}

bool IsPlatformAlertShowing(PlatformAlertOwner owner)
{
    return !s_Alerts.empty() && s_Alerts.front().owner == owner;
}

int GetWaitingPlatformAlertCount()
{
    return s_Alerts.empty() ? 0 : int(s_Alerts.size()) - 1;
}

void DismissPlatformAlerts(PlatformAlertOwner owner)
{
    // Asked before the erase, since afterwards no alert of this owner is left. When just waiting
    // alerts go, the touch on the shown one stays in force.
    const bool shownGoes = IsPlatformAlertShowing(owner);
    s_Alerts.erase(std::remove_if(s_Alerts.begin(), s_Alerts.end(),
                                  [owner](const QueuedAlert& queued) { return queued.owner == owner; }),
                   s_Alerts.end());
    if (shownGoes)
        BringUpNext();
}

bool AnswerPlatformAlert(int button)
{
    // The empty test must come first, as front() needs an element.
    if (s_Alerts.empty() || button < 0 || button >= int(s_Alerts.front().alert.buttons.size()))
        return false;
    // The alert goes before its completion runs, so a completion that shows
    // another alert queues it behind those already waiting.
    PlatformAlertCompletion completion = std::move(s_Alerts.front().completion);
    s_Alerts.pop_front();
    BringUpNext();
    if (completion)
        completion(button);
    return true;
}

void ResetPlatformAlerts()
{
    // The completions are destroyed without being called.
    s_Alerts.clear();
    s_Touch = AlertTouch();
}

PlatformAlertLayout LayOutPlatformAlert(const PlatformAlert& alert, float viewWidth, float viewHeight,
                                        const AlertTextMeasure& measure)
{
    PlatformAlertLayout layout;
    const bool compact = viewHeight < 320.0f;
    const float rowHeight = compact ? 30.0f : 44.0f;
    const float padding = compact ? 8.0f : 16.0f;
    const float topPadding = compact ? 6.0f : 18.0f;
    const float gap = compact ? 2.0f : 4.0f;
    const float bottomPadding = compact ? 6.0f : 16.0f;
    const float margin = compact ? 4.0f : 8.0f;
    layout.titleSize = compact ? 13.0f : 17.0f;
    layout.messageSize = compact ? 11.0f : 13.0f;
    layout.buttonSize = compact ? 13.0f : 17.0f;
    layout.titleLineHeight = measure.lineHeight(layout.titleSize, true);
    layout.messageLineHeight = measure.lineHeight(layout.messageSize, false);

    // A view 320 points wide gives min(270, 304) = 270 and x = 25.
    const float width = std::max(0.0f, std::min(270.0f, viewWidth - 16.0f));
    const float x = std::floor((viewWidth - width) * 0.5f);
    // At least one, so that an alert passed in without buttons still reserves a row and the width
    // is never divided by zero.
    const size_t count = std::max<size_t>(alert.buttons.size(), 1);
    const size_t rows = count <= 2 ? 1 : count;
    // In a view 480 points high: 345.6 + 22 rounds to 368, so a single row starts at 324 and three
    // stacked rows start at 236.
    const float rowsBottom = std::round(viewHeight * 0.72f + rowHeight * 0.5f);
    const float rowsTop = std::max(margin, rowsBottom - rowHeight * float(rows));

    const float textWidth = std::max(0.0f, width - 2.0f * padding);
    layout.titleLines = Wrap(alert.title, layout.titleSize, true, textWidth, 2, measure);
    std::vector<std::string> message = Wrap(alert.message, layout.messageSize, false, textWidth, 0, measure);

    // The height the title and its paddings need above the rows; what is
    // left above down to the top margin takes as many message lines as fit.
    const float titleHeight = layout.titleLineHeight * float(layout.titleLines.size());
    const float fixedHeight = topPadding + titleHeight + bottomPadding;
    const float spare = rowsTop - margin - fixedHeight - (message.empty() ? 0.0f : gap);
    // With one button in a 320 by 480 view, a one-line title and the fixed measure, spare is 324 -
    // 8 - 54.4 - 4 = 257.6; at 15.6 a line that is 16 lines. The small addend keeps rounding error
    // from losing a line that fits exactly.
    int fitting = spare > 0 ? int(std::floor(spare / layout.messageLineHeight + 1e-3f)) : 0;
    if (fitting < int(message.size()))
    {
        // Zero must not reach Wrap, where it means any number of lines and would bring the whole
        // message back.
        if (fitting <= 0)
            message.clear();
        else
            message = Wrap(alert.message, layout.messageSize, false, textWidth, fitting, measure);
    }
    layout.messageLines = message;
    const float messageHeight = layout.messageLineHeight * float(message.size());
    const float textHeight = fixedHeight + (message.empty() ? 0.0f : gap + messageHeight);
    const float top = std::max(0.0f, rowsTop - textHeight);

    layout.box = ViewRect{x, top, width, rowsBottom - top};
    layout.title = ViewRect{x + padding, top + topPadding, textWidth, titleHeight};
    layout.message = ViewRect{x + padding, layout.title.y + titleHeight + (message.empty() ? 0.0f : gap),
                              textWidth, messageHeight};
    for (size_t i = 0; i < alert.buttons.size(); ++i)
    {
        if (rows == 1)
        {
            const float buttonWidth = width / float(count);
            layout.buttons.push_back(ViewRect{x + buttonWidth * float(i), rowsTop, buttonWidth, rowHeight});
        }
        else
            layout.buttons.push_back(ViewRect{x, rowsTop + rowHeight * float(i), width, rowHeight});
    }
    return layout;
}

void SetPlatformAlertTextMeasure(const AlertTextMeasure& measure)
{
    // A measure lacking either function would throw when the layout calls it, so the fixed one
    // takes its place.
    TouchMeasure() = measure.width && measure.lineHeight ? measure : FixedAdvanceTextMeasure();
}

const AlertTextMeasure& GetPlatformAlertTextMeasure()
{
    return TouchMeasure();
}

bool PlatformAlertClaimTouch(const PlatformTouch& touch)
{
    const PlatformAlert* shown = GetShownPlatformAlert();
    // The test against 0 keeps a touch without an identity from matching the empty s_Touch.
    const bool ours = touch.identity != 0 && touch.identity == s_Touch.identity;
    if (shown == nullptr)
    {
        // The alert went (dismissed) while the touch was down: its end is
        // still ours, so the game never sees half a touch.
        if (ours && (touch.phase == kTouchEnded || touch.phase == kTouchCanceled))
            s_Touch = AlertTouch();
        return ours;
    }
    // Without a view size there is nothing to test against, so the touch is taken without acting
    // on it.
    float width = 0, height = 0;
    if (!GetInputViewSize(width, height))
        return true;
    const PlatformAlertLayout layout = LayOutPlatformAlert(*shown, width, height, TouchMeasure());
    auto hit = [&]()
    {
        for (size_t i = 0; i < layout.buttons.size(); ++i)
            if (layout.buttons[i].Contains(touch.location.x, touch.location.y))
                return int(i);
        return -1;
    };
    if (touch.phase == kTouchBegan)
    {
        // A second finger while one is down is taken, never a tap.
        if (s_Touch.identity == 0)
            s_Touch = AlertTouch{touch.identity, hit()};
        return true;
    }
    // Moves of the followed touch are not looked at either: a finger may slide off its button and
    // back and still tap it.
    if (!ours)
        return true;
    if (touch.phase == kTouchEnded)
    {
        // Copied out because the next line clears it, and cleared before the answer runs a
        // completion that may show another alert.
        const int began = s_Touch.button;
        s_Touch = AlertTouch();
        if (began >= 0 && hit() == began)
            AnswerPlatformAlert(began);
    }
    else if (touch.phase == kTouchCanceled)
        s_Touch = AlertTouch();
    return true;
}
