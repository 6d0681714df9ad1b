/*
 * Forwards each script call to the shared CrossSellManager; the calls that show, hide or open a
 * view end with NoteCrossPromoViews, so the change is noted at once and not only at the next
 * frame.
 */
#include "crosspromo/CrossPromoEntryPoints.h"

#include "crosspromo/CrossPromoView.h"
#include "crosspromo/CrossSellManager.h"

void _showButton(int32_t corner)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    // The button is placed at its corner before it is made visible, so it appears with the new
    // frame.
    manager.createAndAddButtonAtCorner(corner);
    manager.setButtonVisible(true);
    NoteCrossPromoViews();
}

void _hideButton()
{
    CrossSellManager::sharedManager().setButtonVisible(false);
    NoteCrossPromoViews();
}

void _initCrossSell()
{
    CrossSellManager::sharedManager().getProductURL();
}

void _openCrossPromo()
{
    CrossSellManager::sharedManager().animatedButtonTouchUp();
    NoteCrossPromoViews();
}

void _showFBLikeButton(int32_t corner)
{
    CrossSellManager& manager = CrossSellManager::sharedManager();
    manager.createAndAddFBButtonAtCorner(corner);
    manager.setFBButtonVisible(true);
    NoteCrossPromoViews();
}

void _hideFBLikeButton()
{
    CrossSellManager::sharedManager().setFBButtonVisible(false);
    NoteCrossPromoViews();
}

int32_t _isFBLoggedIn()
{
    return CrossSellManager::sharedManager().isFBLoggedIn() ? 1 : 0;
}

void _FBLogOut()
{
    CrossSellManager::sharedManager().FBLogOut();
}
