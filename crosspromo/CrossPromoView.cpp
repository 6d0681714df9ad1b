/*
 * Routes touches to the module's views, keeps the product list's scroll offset and notes what is
 * on screen. A touch that begins on a view gets a slot in s_Claims, and its later phases are
 * handled through that slot until it ends or is cancelled. CrossPromoFrame runs once per frame: it
 * polls transfers, lays the views out again after a turn, corrects the offset and then notes
 * changes. Hit tests and scrolling read the same s_ScrollOffset. Nothing here acts until a
 * CrossSellManager exists, apart from the polling.
 */
#include "crosspromo/CrossPromoView.h"

#include "crosspromo/CatalogueTransfer.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/iPhoneInputImpl.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The done button, the row hit test and the scroll range all rely on this height, so the table
// begins at y = 44.
const float kListBarHeight = 44.0f;

enum ClaimTarget
{
    kClaimNone,
    kClaimButton,
    kClaimLike,
    kClaimList,
    kClaimDialog, // the login dialog's, on its close button or anywhere else
};

// A touch being followed, with the place where it began. Identity 0 marks a free slot.
struct Claim
{
    uintptr_t identity = 0;
    ClaimTarget target = kClaimNone;
    float x = 0, y = 0;
    float startOffset = 0; // the list's scroll offset when the touch began
    bool dragged = false;  // moved farther than the tap slop
};

Claim s_Claims[kMaxTouchCount];
float s_ScrollOffset = 0;
// Whether the list was presented at the last frame; CrossPromoFrame compares it to spot a new
// presentation.
bool s_WasPresented = false;
bool s_Logging = false;
std::string s_LastNote;

// The status bar's orientation and the view's bounds as the views were last
// laid out for them.
int s_LaidOutOrientation = 0;
ServiceRect s_LaidOutBounds;

// Must be called with a nonzero identity, since 0 would match a free slot.
Claim* FindClaim(uintptr_t identity)
{
    for (Claim& claim : s_Claims)
        if (claim.identity == identity)
            return &claim;
    return nullptr;
}

bool CloseButtonHit(float x, float y)
{
    float width = 0, height = 0;
    CrossSellManager::sharedManager().sizeInOrientation(ServiceScreenOrientation(), width, height);
    return LoginDialogCloseButton(width, height).Contains(x, y);
}

// The login dialog takes every touch while it shows: the close button's
// highlight follows the finger, and a tap on it cancels the login.
bool DialogTouch(Claim& claim, const PlatformTouch& touch)
{
    FBLikeButton& like = CrossSellManager::sharedManager().fbLikeButtonOverlay();
    const float x = touch.location.x, y = touch.location.y;
    // Both the starting point and the present one must be on the button: sliding onto it from
    // elsewhere neither highlights it nor cancels the login.
    const bool onClose = CloseButtonHit(claim.x, claim.y) && CloseButtonHit(x, y);
    if (touch.phase != kTouchEnded && touch.phase != kTouchCanceled)
    {
        like.SetCloseButtonHighlighted(onClose);
        return true;
    }
    // Frees the slot, which also wipes the starting point, so onClose has to be worked out before
    // this.
    claim = Claim();
    like.SetCloseButtonHighlighted(false);
    // The dialog may have gone while the finger was down, so it is asked again. A cancelled touch
    // only removes the highlight.
    if (touch.phase == kTouchEnded && onClose && like.IsDialogShown())
        like.cancelLogin();
    NoteCrossPromoViews();
    return true;
}

bool LikeHit(const LikeView& view, float x, float y)
{
    return view.inView && !view.hidden && view.placement.frame.Contains(x, y);
}

std::string Frame(const CrossPromoRect& rect)
{
    char text[96];
    std::snprintf(text, sizeof(text), "(%g, %g, %g, %g)", rect.x, rect.y, rect.width, rect.height);
    return text;
}

float ViewHeight()
{
    float width = 0, height = 0;
    CrossSellManager::sharedManager().sizeInOrientation(ServiceScreenOrientation(), width, height);
    return height;
}

// The offset kept between the top and the farthest the rows can go.
float ClampedOffset(float offset)
{
    const float visible = ViewHeight() - kListBarHeight;
    // Content of 1000 points in a 768-point view has 724 visible and can scroll 276. Content
    // shorter than the view gives 0, which also keeps the upper bound of the clamp from falling
    // below the lower one.
    const float farthest = std::max(0.0f, ProductListContentHeight() - visible);
    return std::clamp(offset, 0.0f, farthest);
}

void ListTap(float x, float y)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    float width = 0, height = 0;
    manager.sizeInOrientation(ServiceScreenOrientation(), width, height);
    // The bar does not scroll, so the done button is tested at plain screen coordinates, before
    // the rows.
    if (ProductListDoneButton(width).Contains(x, y))
    {
        manager.productListViewController().doneButtonPressed();
        return;
    }
    int section = 0, row = 0;
    if (ProductListRowAt(x, y, section, row))
        manager.productListViewController().didSelectRow(section, row);
}
} // namespace

CrossPromoRect ProductListDoneButton(float screenWidth)
{
    return {screenWidth - 70.0f, 0.0f, 70.0f, kListBarHeight};
}

float ProductListScrollOffset()
{
    return s_ScrollOffset;
}

// Each section adds its header, even with no rows: sections of 3 and 1 rows at 125 points make 2 *
// 22 + 4 * 125 = 544.
float ProductListContentHeight()
{
    ProductListViewController& list = CrossSellManager::sharedManager().productListViewController();
    float height = 0;
    for (int section = 0; section < list.numberOfSections(); ++section)
        height += kProductListHeaderHeight + float(list.numberOfRows(section)) * list.RowHeight();
    return height;
}

bool ProductListRowAt(float x, float y, int& r_section, int& r_row)
{
    ProductListViewController& list = CrossSellManager::sharedManager().productListViewController();
    // Rows scrolled up under the bar must not be hit through it.
    if (y < kListBarHeight)
        return false;
    // Walks the sections from the scrolled top of the table. With offset 100 and 125-point rows,
    // the first section's rows start at 44 - 100 + 22 = -34, so y = 200 gives 234 / 125, row 1. A
    // point on a header lies in no section's row range and gives false.
    float top = kListBarHeight - s_ScrollOffset;
    for (int section = 0; section < list.numberOfSections(); ++section)
    {
        top += kProductListHeaderHeight;
        const int rows = list.numberOfRows(section);
        if (y >= top && y < top + rows * list.RowHeight())
        {
            r_section = section;
            r_row = int((y - top) / list.RowHeight());
            return true;
        }
        top += rows * list.RowHeight();
    }
    return false;
}

// Handles a touch already claimed first, then decides whether a new one belongs to the module.
// False leaves the touch to the engine.
bool CrossPromoClaimTouch(const PlatformTouch& touch)
{
    if (CrossSellManager::existingManager() == nullptr)
        return false;
    CrossSellManager& manager = CrossSellManager::sharedManager();
    const float x = touch.location.x, y = touch.location.y;
    if (Claim* claim = FindClaim(touch.identity))
    {
        if (claim->target == kClaimDialog)
            return DialogTouch(*claim, touch);
        // The list can be closed while a finger is still on it; the offset is then left alone.
        if (claim->target == kClaimList && manager.productListViewController().IsPresented())
        {
            // A drag scrolls the table with the finger; the placeholder row
            // does not scroll.
            if (std::abs(y - claim->y) > kProductListTapSlop || std::abs(x - claim->x) > kProductListTapSlop)
                claim->dragged = true;
            const bool scrolls = !manager.productData().empty();
            // Measured from the starting offset, not from the previous move, so clamping adds no
            // drift: a touch begun at y 300 with offset 50 and now at 260 gives 90. Once set,
            // dragged stays set, so returning to the starting point does not make a tap.
            if (claim->dragged && scrolls)
                s_ScrollOffset = ClampedOffset(claim->startOffset + (claim->y - y));
        }
        if (touch.phase != kTouchEnded && touch.phase != kTouchCanceled)
            return true;
        // Copied out because the slot is cleared before the tap's action runs.
        const ClaimTarget target = claim->target;
        const bool dragged = claim->dragged;
        *claim = Claim();
        if (touch.phase == kTouchEnded)
        {
            // The tap goes to the view where the touch began, and only if the finger is lifted on
            // that view; a cancelled touch does nothing.
            if (target == kClaimButton && manager.overlayButton().HitTest(x, y))
                manager.animatedButtonTouchUp();
            else if (target == kClaimLike && LikeHit(manager.fbLikeButtonWebView(), x, y))
                manager.fbLikeButtonOverlay().fbLikeButtonPress();
            else if (target == kClaimList && manager.productListViewController().IsPresented() && !dragged)
                ListTap(x, y);
            NoteCrossPromoViews();
        }
        return true;
    }
    // A touch that began outside the module's views is not picked up when it later moves over one.
    if (touch.phase != kTouchBegan)
        return false;
    ClaimTarget target = kClaimNone;
    // The order follows what covers what: the dialog takes the touch before the list, and the list
    // before the button and the like view.
    if (manager.fbLikeButtonOverlay().IsDialogShown())
        target = kClaimDialog;
    else if (manager.productListViewController().IsPresented())
        target = kClaimList;
    else if (manager.overlayButton().HitTest(x, y))
        target = kClaimButton;
    else if (LikeHit(manager.fbLikeButtonWebView(), x, y))
        target = kClaimLike;
    if (target == kClaimNone)
        return false;
    for (Claim& claim : s_Claims)
    {
        if (claim.identity == 0)
        {
            // The scroll offset is saved with the claim as the base for a later drag.
            claim = Claim{touch.identity, target, x, y, s_ScrollOffset, false};
            // Highlights at touch down, without waiting for the first move.
            if (target == kClaimDialog)
                manager.fbLikeButtonOverlay().SetCloseButtonHighlighted(CloseButtonHit(x, y));
            break;
        }
    }
    return true;
}

// A 320 by 480 screen gives {10, 10, 300, 460}.
CrossPromoRect LoginDialogFrame(float screenWidth, float screenHeight)
{
    return {kLoginDialogMargin, kLoginDialogMargin, screenWidth - 2 * kLoginDialogMargin,
            screenHeight - 2 * kLoginDialogMargin};
}

CrossPromoRect LoginDialogCloseButton(float screenWidth, float screenHeight)
{
    const CrossPromoRect dialog = LoginDialogFrame(screenWidth, screenHeight);
    // This frame is relative to the dialog, so the dialog's origin is added to get view points.
    const CrossPromoRect button = LoginCloseButton().frame;
    return {dialog.x + button.x, dialog.y + button.y, button.width, button.height};
}

void CrossPromoFrame()
{
    // Polled first, so that whatever the transfers change is clamped and noted in this same frame.
    PollCrossPromoTransfers();
    // The shell turns its view and status bar without a notification of the
    // status bar's change; the views are laid out again here, before the
    // frame after the turn is drawn, as that notification would have done.
    if (CrossSellManager::existingManager() != nullptr)
    {
        const int orientation = ServiceScreenOrientation();
        const ServiceRect bounds = ServiceViewBounds();
        // The kept orientation starts at 0, so a first frame with orientation 1 to 4 lays the
        // views out even if nothing has turned.
        if (orientation != s_LaidOutOrientation || !(bounds == s_LaidOutBounds))
        {
            s_LaidOutOrientation = orientation;
            s_LaidOutBounds = bounds;
            CrossSellManager::sharedManager().onRotation();
        }
        // A list presented again starts at its top; one whose rows or view
        // changed keeps its offset inside the new range.
        const bool presented = CrossSellManager::sharedManager().productListViewController().IsPresented();
        // Only the step from closed to presented resets the offset; while the list stays up the
        // offset is merely clamped.
        if (presented && !s_WasPresented)
            s_ScrollOffset = 0;
        else if (presented)
            s_ScrollOffset = ClampedOffset(s_ScrollOffset);
        s_WasPresented = presented;
    }
    NoteCrossPromoViews();
}

// Builds the whole state as one text and compares it with the last, so calling this often costs no
// extra log lines. A note reads like "button shown, happy, frame (814, 10, 82, 164); list closed".
void NoteCrossPromoViews()
{
    if (CrossSellManager::existingManager() == nullptr)
        return;
    CrossSellManager& manager = CrossSellManager::sharedManager();
    const AnimatedButton& button = manager.overlayButton();
    const LikeView& like = manager.fbLikeButtonWebView();
    std::string note;
    if (button.inView)
        note += std::string("button ") + (button.hidden ? "hidden" : "shown") + ", " +
                (manager.emotionalState() == 1 ? "sad" : "happy") + ", frame " + Frame(button.placement.frame) +
                "; ";
    if (like.inView)
        note += std::string("like ") + (like.hidden ? "hidden" : "shown") + ", frame " + Frame(like.placement.frame) +
                "; ";
    // This part is present in every note, so a note is never empty and the first one after a reset
    // always counts as a change.
    note += std::string("list ") + (manager.productListViewController().IsPresented() ? "presented" : "closed");
    if (manager.productListViewController().IsPresented() && s_ScrollOffset > 0)
        note += ", scrolled " + std::to_string(int(std::lround(s_ScrollOffset)));
    if (const FBCustomLoginDialog* dialog = manager.fbLikeButtonOverlay().Dialog())
        note += std::string("; login dialog shown") + (dialog->spinnerShown() ? ", loading" : "");
    if (note == s_LastNote)
        return;
    // Remembered even with logging off; turning logging on therefore prints nothing until the
    // state next changes.
    s_LastNote = note;
    if (s_Logging)
        LogString(("Cross-promotion view: " + note).c_str());
}

void SetCrossPromoViewLogging(bool on)
{
    s_Logging = on;
}

// Names other than these three are ignored.
void HandleCrossPromoShellNotification(const std::string& name)
{
    if (CrossSellManager::existingManager() == nullptr)
        return;
    CrossSellManager& manager = CrossSellManager::sharedManager();
    if (name == "kDuzadViewWillRotate")
    {
        manager.fbLikeButtonOverlay().onRotationStart();
    }
    else if (name == "kDuzadViewDidRotate")
    {
        manager.fbLikeButtonOverlay().onRotationFinish();
    }
    else if (name == "UIApplicationDidChangeStatusBarOrientationNotification")
    {
        // The kept orientation and bounds are not updated here, so if they changed, the next
        // CrossPromoFrame lays the views out once more.
        manager.onRotation();
        NoteCrossPromoViews();
    }
}

// The logging switch keeps its value. Clearing the kept orientation and bounds makes the next
// frame compare against the starting state, and a list still presented goes back to its top.
void ResetCrossPromoView()
{
    for (Claim& claim : s_Claims)
        claim = Claim();
    s_LastNote.clear();
    s_ScrollOffset = 0;
    s_WasPresented = false;
    s_LaidOutOrientation = 0;
    s_LaidOutBounds = ServiceRect();
}
