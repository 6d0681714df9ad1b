/*
 * Puts the platform's current alert on screen and takes touches for it while the shell's views are
 * drawn. Installing sets a text measure, a touch interceptor and a view layer whose visibility
 * test is whether an alert is shown. Drawing fetches the alert again, lays it out with the
 * installed measure and paints the result, so the line breaks come from the same built-in font
 * that draws them.
 */
#include "Classes/ShellAlerts.h"

#include "PlatformDependent/zEroziVidode/Services/PlatformAlerts.h"
#include "PlatformDependent/zEroziVidode/Views/ViewCanvas.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"

namespace
{
const ViewColor kDimColor{0.0f, 0.0f, 0.0f, 0.4f};
const ViewColor kBoxColor{0.96f, 0.96f, 0.96f, 1.0f};
const ViewColor kSeparatorColor{0.72f, 0.72f, 0.74f, 1.0f};
const ViewColor kTextColor{0.0f, 0.0f, 0.0f, 1.0f};
const ViewColor kButtonTextColor{0.0f, 0.42f, 0.9f, 1.0f};

// The token of the added layer. Zero means none is added, which keeps a second install from
// stacking another layer.
int s_Layer = 0;

AlertTextMeasure BuiltInFontMeasure()
{
    AlertTextMeasure measure;
    measure.width = [](const std::string& text, float size, bool bold) {
        return MeasureViewText(text, ViewFont{size, bold});
    };
    measure.lineHeight = [](float size, bool bold) { return ViewLineHeight(ViewFont{size, bold}); };
    return measure;
}

// The laid-out lines one by one, centred; the box is a little wider than
// the line so rounding never truncates what the layout fitted.
void DrawLines(ViewCanvas& canvas, const std::vector<std::string>& lines, const ViewRect& area,
               float lineHeight, const ViewFont& font)
{
    float y = area.y;
    for (const std::string& line : lines)
    {
        // Shifting left by 2 and widening by 4 keeps the centre: an area at x 10 of width 100
        // becomes 8 to 112, still centred on 60.
        canvas.Text(line, {area.x - 2, y, area.width + 4, lineHeight},
                    ViewTextStyle{font, kTextColor, 1, kViewTextCenter, false});
        y += lineHeight;
    }
}
} // namespace

void DrawShownPlatformAlert(ViewCanvas& canvas)
{
    const PlatformAlert* alert = GetShownPlatformAlert();
    if (alert == nullptr)
        return;
    // The layout is computed afresh on each draw from the canvas size, so a resized or rotated
    // canvas needs no invalidation.
    const PlatformAlertLayout layout =
        LayOutPlatformAlert(*alert, canvas.Width(), canvas.Height(), GetPlatformAlertTextMeasure());
    canvas.Fill({0, 0, canvas.Width(), canvas.Height()}, kDimColor);
    canvas.Fill(layout.box, kBoxColor);
    DrawLines(canvas, layout.titleLines, layout.title, layout.titleLineHeight,
              ViewFont{layout.titleSize, true});
    DrawLines(canvas, layout.messageLines, layout.message, layout.messageLineHeight,
              ViewFont{layout.messageSize, false});
    // A hairline (one pixel) above each row and between side-by-side buttons.
    const float hairline = 1.0f / canvas.Scale();
    for (size_t i = 0; i < layout.buttons.size(); ++i)
    {
        const ViewRect& button = layout.buttons[i];
        // A button with the previous one's y shares its row and gets a vertical line at its left
        // edge; any other starts a row and gets a line across the box. Two buttons at y 200 give
        // one of each.
        if (i == 0 || button.y != layout.buttons[i - 1].y)
            canvas.Fill({layout.box.x, button.y, layout.box.width, hairline}, kSeparatorColor);
        else
            canvas.Fill({button.x, button.y, hairline, button.height}, kSeparatorColor);
        canvas.Text(
            alert->buttons[i], {button.x + 4, button.y, button.width - 8, button.height},
            ViewTextStyle{ViewFont{layout.buttonSize, false}, kButtonTextColor, 1, kViewTextCenter, true});
    }
}

void InstallShellAlerts()
{
    SetPlatformAlertTextMeasure(BuiltInFontMeasure());
    SetModalTouchInterceptor(&PlatformAlertClaimTouch);
    if (s_Layer == 0)
        s_Layer = AddPlatformViewLayer(
            kViewLayerAlerts, []() { return GetShownPlatformAlert() != nullptr; }, &DrawShownPlatformAlert);
}

// Undoes the install. Clearing the token lets a later install add the layer again.
void UninstallShellAlerts()
{
    SetModalTouchInterceptor(nullptr);
    if (s_Layer != 0)
        RemovePlatformViewLayer(s_Layer);
    s_Layer = 0;
    SetPlatformAlertTextMeasure(AlertTextMeasure());
}
