// The cross-promotion module's one object: the promotion button in a corner
// of the engine's view, the maker's catalogue fetched in two steps (the feed
// file, then this build's product list), the modal product list, and the
// social like overlay. The view layer (CrossPromoView.h) draws what it
// holds and hands it the taps.
//
// Catalogue: getProductURL fetches "/feeds/apps-tesk.json" from the feed
// host; its value under the bundle identifier is the product list's
// address, which loadProducts fetches. A new request cancels the running
// one first, and a generation counter drops anything a cancelled request
// might still report, so two taps in a row load one catalogue. A failed
// step shows the alert "Cannot Connect to Server" with the error and "OK",
// and logs the step, the address's host and the reason; a feed file or
// product list that does not fit its format is logged with what is wrong.
//
// Main thread only: the entry points, the view layer's taps and the
// transfers' completions (polled once per frame) all run there.
#pragma once

#include "crosspromo/CatalogueFeed.h"
#include "crosspromo/CatalogueTransfer.h"
#include "crosspromo/CrossPromoLayout.h"
#include "crosspromo/LikeOverlay.h"
#include "crosspromo/ProductList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

extern const char kCrossPromoResourcePrefix[];
extern const char kFeedFilePath[];

// The promotion button (an animated image view on the engine's view).
struct AnimatedButton
{
    bool inView = false;
    bool hidden = true;
    ButtonPlacement placement;
    std::vector<std::string> images; // image names under the resource prefix
    double animationDuration = 0;
    int animationRepeatCount = 0;    // 0: for ever
    bool animating = false;
    bool HitTest(float x, float y) const; // view points
};

// The like view's place on screen; its page is the manager's LikeWebView,
// drawn as the module's like box picture (see LikeOverlay.h).
struct LikeView
{
    bool inView = false;
    bool hidden = true;
    float alpha = 1.0f;
    LikePlacement placement;
    std::vector<std::string> evaluatedScripts; // the page's zoom statements, last first
};

class CrossSellManager
{
public:
    static CrossSellManager& sharedManager();
    // The shared manager when something made it, else null: the frame and
    // the touches leave an unused module unmade.
    static CrossSellManager* existingManager();
    // Forgets the shared manager (tests): the next use makes a new one.
    static void resetSharedManager();

    CrossSellManager();
    ~CrossSellManager();

    // Catalogue.
    void getProductURL();
    bool isDownloadingAppList() const { return m_GettingAppList; }
    void loadProducts();
    const std::vector<std::vector<ProductData>>& productData() const { return m_ProductData; }
    const std::vector<std::string>& productCategories() const { return m_ProductCategories; }
    const std::string& appProductURL() const { return m_AppProductURL; }
    const std::string& productListFeed() const { return m_ProductListFeed; }
    void setProductIcon(IndexPath indexPath, const std::string& iconFile);
    bool networkActivityIndicatorVisible() const { return m_NetworkActivity; }

    // The promotion button.
    void createAndAddButtonAtCorner(int corner);
    void setButtonVisible(bool visible);
    void calculateButtonLocationForCorner(int corner);
    void recalculateButtonLocation();
    void setEmotionalState(int state);
    int emotionalState() const { return m_EmotionalState; }
    int currentButtonCorner() const { return m_CurrentButtonCorner; }
    void sizeInOrientation(int orientation, float& r_width, float& r_height) const;
    const AnimatedButton& overlayButton() const { return m_OverlayButton; }

    // The tap on the button (also _openCrossPromo) and the list's close.
    void animatedButtonTouchUp();
    void closingViewController();
    ProductListViewController& productListViewController() { return m_ProductList; }

    // The status bar turned.
    void onRotation();

    // The sound file of that name in the module's resources (the data
    // folder's "QH_ASSETS.bundle/Resources/"); none, logged, when there is
    // no such file.
    std::optional<std::string> soundNamed(const std::string& name) const;

    // The like overlay.
    void createAndAddFBButtonAtCorner(int corner);
    void setFBButtonVisible(bool visible);
    void calculateFBButtonLocationForCorner(int corner);
    void recalculateFBButtonLocation();
    void refreshFBLikeButton();
    bool isFBLoggedIn() const;
    void FBLogOut();
    int currentFBButtonCorner() const { return m_CurrentFBButtonCorner; }
    const LikeView& fbLikeButtonWebView() const { return m_LikeView; }
    FBLikeButton& fbLikeButtonOverlay() { return *m_LikeButton; }
    LikeWebView& likeWebView() { return m_LikeWebView; }

    // The screen is a tablet's (the idiom query): its shorter side is at
    // least 768 points.
    bool IsTablet() const;

private:
    void StartRequest(const std::string& url, bool feedFile);
    void RequestFinished(unsigned generation, bool feedFile, const TransferResult& result);

    AnimatedButton m_OverlayButton;
    std::vector<std::string> m_HappyAnim;
    std::vector<std::string> m_SadAnim;
    int m_EmotionalState = 0;
    ProductListViewController m_ProductList;
    std::string m_AppProductURL;
    std::string m_ProductListFeed;
    CatalogueTransfer m_ProductListURLConnection;
    unsigned m_Generation = 0;
    std::vector<std::vector<ProductData>> m_ProductData;
    std::vector<std::string> m_ProductCategories;
    LikeView m_LikeView;
    LikeWebView m_LikeWebView;
    std::unique_ptr<FBLikeButton> m_LikeButton;
    bool m_GettingAppList = false;
    bool m_NetworkActivity = false;
    int m_CurrentButtonCorner = 4;
    int m_CurrentFBButtonCorner = 4;
};

// The wall clock the module dates taps with (seconds since 1970); tests
// replace it, null restores the system clock.
void SetCrossPromoClock(std::function<double()> clock);
double CrossPromoNow();
