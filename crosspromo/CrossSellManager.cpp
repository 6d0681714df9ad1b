/*
 * Drives the promotion button, the catalogue download and the like overlay from one manager that
 * is made on first use. A tap pauses the engine, starts the feed request and presents the list at
 * once; the feed's completion starts the product list request, whose completion refills the list.
 * Closing the list resumes the engine and shows the button again. Both overlays are first created
 * at a corner, which leaves them hidden, and then made visible; corner 4 stands for not placed.
 * Page events of the like view arrive as notifications and recompute its placement.
 */
#include "crosspromo/CrossSellManager.h"

#include "crosspromo/CookieJar.h"
#include "crosspromo/CrossPromoSettings.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformFolders.h"
#include "PlatformDependent/zEroziVidode/PlayerPrefs.h"
#include "PlatformDependent/zEroziVidode/Services/PluginStandIns.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <sys/stat.h>

// The extern declarations in the header give these two constants external linkage; without them a
// const at namespace scope would be private to this source file.
const char kCrossPromoResourcePrefix[] = "QH_ASSETS.bundle/Resources/";
const char kFeedFilePath[] = "/feeds/apps-tesk.json";

namespace
{
std::unique_ptr<CrossSellManager> s_Shared;
std::function<double()> s_Clock;

const char kDateOfLastTap[] = "dateOfLastTap";
// One day in seconds. The comparison is strict, so a tap exactly 86400 seconds old still counts as
// recent.
const double kSadAfterSeconds = 86400.0;

// Every image of the module is named "%@%@" from the prefix and the name.
std::string ResourceName(const char* file)
{
    return std::string(kCrossPromoResourcePrefix) + file;
}

// "dateOfLastTap" holds seconds since 1970 as text; absent or unreadable
// counts as never.
std::optional<double> DateOfLastTap()
{
    if (!PlayerPrefs::HasKey(kDateOfLastTap))
        return std::nullopt;
    const std::string text = PlayerPrefs::GetString(kDateOfLastTap);
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so "12abc" leaves end at 'a' and is
    // rejected. Empty text needs its own test: end would already point at the terminator and the
    // value would pass as 0.
    if (text.empty() || end == nullptr || *end != '\0')
        return std::nullopt;
    return seconds;
}
} // namespace

bool AnimatedButton::HitTest(float x, float y) const
{
    if (!inView || hidden)
        return false;
    // The touchable area is relative to the frame's origin. With a frame at (100, 50), a touch at
    // (110, 70) is tested as (10, 20).
    return placement.touchableArea.Contains(x - placement.frame.x, y - placement.frame.y);
}

void SetCrossPromoClock(std::function<double()> clock)
{
    s_Clock = std::move(clock);
}

double CrossPromoNow()
{
    if (s_Clock)
        return s_Clock();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

CrossSellManager& CrossSellManager::sharedManager()
{
    // s_Shared is assigned only after the constructor returns, so nothing the constructor runs may
    // call sharedManager: it would still find null and build a second manager.
    if (!s_Shared)
        s_Shared = std::make_unique<CrossSellManager>();
    return *s_Shared;
}

CrossSellManager* CrossSellManager::existingManager()
{
    return s_Shared.get();
}

void CrossSellManager::resetSharedManager()
{
    s_Shared.reset();
}

CrossSellManager::CrossSellManager()
{
    m_HappyAnim = {ResourceName("Tesk_Shield.png")};
    m_SadAnim = {ResourceName("Tesk_Shield_GetMore.png")};
    // The app scheme is a deployment setting: the like view's tap and the
    // product list may open its addresses when the desktop can.
    SetAppURLScheme(GetCrossPromoSettings().appScheme);
    // The like view: hidden until shown, its page loading from the start.
    m_LikeView.hidden = true;
    // The button keeps a pointer to m_LikeWebView and starts loading inside its constructor. The
    // observer is added afterwards, so its callback finds m_LikeButton set.
    m_LikeButton =
        std::make_unique<FBLikeButton>(m_LikeWebView, BuildLikePageAddress(GetCrossPromoSettings()));
    CrossPromoAddObserver(this, "FBLikeLoaded", [this]() { refreshFBLikeButton(); });
}

CrossSellManager::~CrossSellManager()
{
    // The observer's callback captures this, so it goes first. The button follows while
    // m_LikeWebView still exists, because its destructor stops that view and detaches from it.
    CrossPromoRemoveObserver(this, "FBLikeLoaded");
    m_LikeButton.reset();
}

// Catalogue -----------------------------------------------------------------

void CrossSellManager::getProductURL()
{
    m_AppProductURL = GetCrossPromoSettings().feedHost + kFeedFilePath;
    StartRequest(m_AppProductURL, true);
}

void CrossSellManager::loadProducts()
{
    // The address is filled by a feed file that was read successfully. A failed transfer leaves an
    // earlier address in place, while an unusable feed file replaces it with an empty one.
    if (m_ProductListFeed.empty())
    {
        LogString("Error - need to call getProductURL first.");
        return;
    }
    StartRequest(m_ProductListFeed, false);
}

void CrossSellManager::StartRequest(const std::string& url, bool feedFile)
{
    // Whatever ran before is cancelled; should it still report, its
    // generation no longer matches.
    const unsigned generation = ++m_Generation;
    if (!m_ProductListURLConnection.Start(url, kMaxCatalogueBody, [this, generation, feedFile](const TransferResult& r) {
            RequestFinished(generation, feedFile, r);
        }))
    {
        ErrorString("URLConnection failed - Maybe URL is invalid?");
        return;
    }
    m_NetworkActivity = true;
    // True during the feed step only; the product list step passes false, while m_NetworkActivity
    // is raised for both.
    m_GettingAppList = feedFile;
}

void CrossSellManager::RequestFinished(unsigned generation, bool feedFile, const TransferResult& result)
{
    // A stale report must return before touching the flags, which by now describe the newer
    // request.
    if (generation != m_Generation)
        return;
    m_NetworkActivity = false;
    const char* step = feedFile ? "the feed file" : "the product list";
    const std::string host = AddressHost(feedFile ? m_AppProductURL : m_ProductListFeed);
    if (!result.ok)
    {
        // The alert stand-in shows the reason to nobody; the log keeps it.
        ErrorString(("Cross-promotion: cannot load " + std::string(step) + " from " + host + ": " + result.error)
                        .c_str());
        ShowNativeAlertMessage("Cannot Connect to Server", result.error.c_str(), "OK");
        m_GettingAppList = false;
        return;
    }
    const uint8_t* body = reinterpret_cast<const uint8_t*>(result.body.data());
    std::string problem;
    if (feedFile)
    {
        m_GettingAppList = false;
        // ReadFeedFile picks the entry for this bundle identifier. An empty result ends the chain
        // here, and the products already held stay as they are.
        m_ProductListFeed =
            ReadFeedFile(body, result.body.size(), GetCrossPromoSettings().bundleIdentifier, &problem);
        if (m_ProductListFeed.empty())
        {
            ErrorString(("Cross-promotion: the feed file from " + host + " is unusable: " +
                         (problem.empty() ? std::string("its product list address is empty") : problem))
                            .c_str());
            return;
        }
        // Runs inside the feed's completion and starts the second request on the same connection,
        // under a new generation.
        loadProducts();
        return;
    }
    // The two vectors run in parallel: m_ProductData[i] holds the entries of
    // m_ProductCategories[i]. They are cleared and filled together, and any later change must keep
    // them equally long.
    m_ProductData.clear();
    m_ProductCategories.clear();
    for (ProductCategory& category : ReadProductList(body, result.body.size(), &problem))
    {
        m_ProductData.push_back(std::move(category.entries));
        m_ProductCategories.push_back(std::move(category.title));
    }
    // A damaged list is not thrown away; the categories that could be read stay and are shown.
    if (!problem.empty())
        ErrorString(("Cross-promotion: the product list from " + host + " is damaged (" + problem + "); " +
                     std::to_string(m_ProductCategories.size()) + " categories kept")
                        .c_str());
    // Skipped only when the list is damaged and nothing was kept. A well-formed list without
    // categories is still logged, as 0 categories.
    if (!m_ProductCategories.empty() || problem.empty())
    {
        std::string line = "Cross-promotion: " + std::to_string(m_ProductCategories.size()) + " categories";
        for (size_t i = 0; i < m_ProductCategories.size(); ++i)
        {
            line += "\n  category \"" + m_ProductCategories[i] + "\"";
            for (const ProductData& product : m_ProductData[i])
                line += "\n    entry \"" + product.entryTitle + "\" tag \"" + product.entryAnalyticTag +
                        "\" icon \"" + product.entryIconURL + "\" url \"" + product.entryURL + "\"";
        }
        LogString(line.c_str());
    }
    // Reached by every product list that was transferred, even an empty one, so the open list
    // drops rows of the previous catalogue.
    m_ProductList.reloadData();
}

void CrossSellManager::setProductIcon(IndexPath indexPath, const std::string& iconFile)
{
    // The first index is the category, the second the entry within it. A path outside the current
    // catalogue is ignored, and a negative part becomes a huge size_t that fails the same test.
    if (size_t(indexPath.first) < m_ProductData.size() &&
        size_t(indexPath.second) < m_ProductData[size_t(indexPath.first)].size())
        m_ProductData[size_t(indexPath.first)][size_t(indexPath.second)].entryIcon = iconFile;
}

// The promotion button ------------------------------------------------------

bool CrossSellManager::IsTablet() const
{
    const ServiceRect screen = ServiceScreenBounds();
    // Taking the shorter side makes the answer independent of rotation: 1024 by 768 and 768 by
    // 1024 are both tablets, 844 by 390 is not.
    return std::min(screen.width, screen.height) >= 768.0f;
}

void CrossSellManager::sizeInOrientation(int orientation, float& r_width, float& r_height) const
{
    const ServiceRect bounds = ServiceViewBounds();
    SizeInOrientation(orientation, bounds.width, bounds.height, r_width, r_height);
}

void CrossSellManager::createAndAddButtonAtCorner(int corner)
{
    // Asking for the current corner again changes nothing, so a visible button is not hidden by a
    // repeated call. Before the first placement this also makes corner 4 a no-op.
    if (corner == m_CurrentButtonCorner)
        return;
    // Must precede the calculation, which returns early for a button that is not in the view.
    m_OverlayButton.inView = true;
    calculateButtonLocationForCorner(corner);
    m_OverlayButton.animationDuration = 1.75;
    m_OverlayButton.animationRepeatCount = 0;
    const std::optional<double> last = DateOfLastTap();
    // No recorded tap, or one more than a day old, gives state 1; a tap 3600 seconds ago gives 0.
    // The conditional applies to the whole "or" expression.
    setEmotionalState(!last || CrossPromoNow() - *last > kSadAfterSeconds ? 1 : 0);
    m_OverlayButton.hidden = true;
    m_CurrentButtonCorner = corner;
}

void CrossSellManager::setButtonVisible(bool visible)
{
    m_OverlayButton.hidden = !visible;
    if (visible)
        recalculateButtonLocation();
}

void CrossSellManager::calculateButtonLocationForCorner(int corner)
{
    if (!m_OverlayButton.inView)
        return;
    float width = 0, height = 0;
    sizeInOrientation(ServiceScreenOrientation(), width, height);
    m_OverlayButton.placement = CalculateButtonLocation(corner, width, height, IsTablet());
}

void CrossSellManager::recalculateButtonLocation()
{
    if (m_CurrentButtonCorner != 4)
        calculateButtonLocationForCorner(m_CurrentButtonCorner);
}

void CrossSellManager::setEmotionalState(int state)
{
    // A state other than 0 or 1 leaves the current images and animation alone but is still
    // recorded below.
    const std::vector<std::string>* images = state == 0 ? &m_HappyAnim : state == 1 ? &m_SadAnim : nullptr;
    if (images != nullptr && !images->empty())
    {
        m_OverlayButton.animating = false;
        m_OverlayButton.images = *images;
        m_OverlayButton.animating = true;
    }
    m_EmotionalState = state;
}

// The list is presented without waiting for the catalogue, so it first shows what an earlier
// download left. Storing the time makes buttons created within the next day start in state 0.
void CrossSellManager::animatedButtonTouchUp()
{
    ServiceSetApplicationPaused(true);
    getProductURL();
    _analyticsLogEvent("XPROMO_OPENED");
    setEmotionalState(0);
    // to_string writes plain decimal text such as "1000.500000", the form DateOfLastTap parses
    // back.
    PlayerPrefs::SetString(kDateOfLastTap, std::to_string(CrossPromoNow()));
    PlayerPrefs::Sync();
    m_OverlayButton.hidden = true;
    // The list's view is set up on the first tap and reused by later ones.
    if (!m_ProductList.IsViewLoaded())
        m_ProductList.viewDidLoad(IsTablet());
    m_ProductList.Present();
}

void CrossSellManager::closingViewController()
{
    ServiceSetApplicationPaused(false);
    _analyticsLogEvent("XPROMO_CLOSED");
    // Also recomputes the placement, if the button has been given a corner.
    setButtonVisible(true);
}

void CrossSellManager::onRotation()
{
    recalculateButtonLocation();
    recalculateFBButtonLocation();
}

std::optional<std::string> CrossSellManager::soundNamed(const std::string& name) const
{
    const std::string path = GetBundlePath() + "/Data/" + kCrossPromoResourcePrefix + name;
    struct stat info;
    // Only a regular file counts; a directory of that name is reported as missing too.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    {
        LogString(("Sound file '" + name + "' doesn't exist at '" + path + "'").c_str());
        return std::nullopt;
    }
    return path;
}

// The like overlay ----------------------------------------------------------

void CrossSellManager::createAndAddFBButtonAtCorner(int corner)
{
    if (corner == m_CurrentFBButtonCorner)
        return;
    // Set before the calculation for the same reason as with the promotion button.
    m_LikeView.inView = true;
    calculateFBButtonLocationForCorner(corner);
    m_LikeView.hidden = true;
    m_CurrentFBButtonCorner = corner;
}

void CrossSellManager::setFBButtonVisible(bool visible)
{
    // The manager's promotion button exists from the start (placed or not),
    // so the like view is shown or hidden whether or not it is placed.
    m_LikeView.hidden = !visible;
    m_LikeView.alpha = 1.0f;
    if (visible)
        recalculateFBButtonLocation();
}

void CrossSellManager::calculateFBButtonLocationForCorner(int corner)
{
    if (!m_LikeView.inView)
        return;
    float width = 0, height = 0;
    sizeInOrientation(ServiceScreenOrientation(), width, height);
    m_LikeView.placement = CalculateLikeLocation(corner, width, height, IsTablet());
    // The view layer reads these from the like view, while the button gets the matching scale, so
    // all three must come from the same placement.
    m_LikeView.evaluatedScripts = {m_LikeView.placement.headZoom, m_LikeView.placement.bodyZoom};
    m_LikeButton->updatedFrameSize(m_LikeView.placement.zoom);
}

void CrossSellManager::recalculateFBButtonLocation()
{
    if (m_CurrentFBButtonCorner != 4)
        calculateFBButtonLocationForCorner(m_CurrentFBButtonCorner);
}

void CrossSellManager::refreshFBLikeButton()
{
    // Runs when a page starts and again when it finishes loading. Corner 4 can be passed here, but
    // a like view that was never placed is not in the view and the calculation returns at once.
    calculateFBButtonLocationForCorner(m_CurrentFBButtonCorner);
}

bool CrossSellManager::isFBLoggedIn() const
{
    return IsSocialSessionCookieStored(GetCrossPromoSettings());
}

void CrossSellManager::FBLogOut()
{
    // The cookies go before the reload, so the page is requested again without them.
    GetCrossPromoCookieJar().DeleteCookiesForSite(GetCrossPromoSettings().socialLoginSite);
    m_LikeWebView.reload();
}
