// The module's view layer on Linux: what the shield, the like overlay and
// the product list show, the touches that land on them, and (headless) a
// log line whenever one is shown, hidden or moved.
//
// The shell installs CrossPromoClaimTouch as the device layer's touch
// interceptor, so a touch that begins on a visible view of the module (or
// anywhere while the product list is presented or the login dialog shows)
// never reaches the engine;
// it calls CrossPromoFrame once per frame after pumping the downloads, and
// forwards its notifications to HandleCrossPromoShellNotification.
#pragma once

#include "crosspromo/CrossPromoLayout.h"

#include <string>

struct PlatformTouch;

// True when the module takes the touch; its whole life (moves, end) is then
// the module's. A touch ending inside where it began is a tap.
bool CrossPromoClaimTouch(const PlatformTouch& touch);

// Polls the module's transfers and notes changes of its views.
void CrossPromoFrame();
// Logs what changed in the views since the last note, when logging is on.
void NoteCrossPromoViews();
void SetCrossPromoViewLogging(bool on);

// "kDuzadViewWillRotate", "kDuzadViewDidRotate" and the status bar's
// orientation change.
void HandleCrossPromoShellNotification(const std::string& name);

// The product list's own layout, in view points: a section header's
// height, its done button, and the row at a point of the scrolled table
// (false when there is none).
constexpr float kProductListHeaderHeight = 22.0f;
CrossPromoRect ProductListDoneButton(float screenWidth);
bool ProductListRowAt(float x, float y, int& r_section, int& r_row);

// How far the table is scrolled up, in points: a drag on the list moves it,
// between the top and the last row's bottom at the view's bottom; a touch
// that moves less than kProductListTapSlop is a tap. The offset goes back
// to the top whenever the list is presented, and stays inside its range
// when the rows or the view change.
constexpr float kProductListTapSlop = 10.0f;
float ProductListScrollOffset();
// The table's height below the bar and its rows' total height.
float ProductListContentHeight();

// The login dialog, in view points: its panel on a screen of that size (a
// margin all round), and its close button there (the button's frame is in
// the dialog). While the dialog shows every touch is the dialog's.
constexpr float kLoginDialogMargin = 10.0f;
CrossPromoRect LoginDialogFrame(float screenWidth, float screenHeight);
CrossPromoRect LoginDialogCloseButton(float screenWidth, float screenHeight);

// Forgets claimed touches and the last noted state (tests).
void ResetCrossPromoView();
