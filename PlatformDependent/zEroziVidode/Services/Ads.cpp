/*
 * Banner and interstitial handling over a plain record that stands for the platform's view.
 * Content sizes travel as kind numbers and are translated to identifier strings, which are picked
 * once for each platform setting. The delegates keep the last error and pause or resume the
 * application around ads, while the observer hides a banner before a rotation and sizes, places
 * and shows it again afterwards.
 */
#include "PlatformDependent/zEroziVidode/Services/Ads.h"

namespace
{
AdIdentifierSet s_IdentifierSet = kAdIdentifiersOrientation;
bool s_BannerClassExists = true;
bool s_Chosen = false;
std::string s_Portrait;
std::string s_Landscape;

// The strings are filled on the first lookup and kept until SetAdPlatform clears the flag. Both
// the kind-to-identifier and the identifier-to-kind lookup call this first, so they work from the
// same pair.
void ChooseIdentifiers()
{
    if (s_Chosen)
        return;
    s_Chosen = true;
    switch (s_IdentifierSet)
    {
    case kAdIdentifiersOrientation:
        s_Portrait = "ADBannerContentSizeIdentifierPortrait";
        s_Landscape = "ADBannerContentSizeIdentifierLandscape";
        break;
    case kAdIdentifiersFixedSize:
        s_Portrait = "ADBannerContentSizeIdentifier320x50";
        s_Landscape = "ADBannerContentSizeIdentifier480x32";
        break;
    case kAdIdentifiersNone:
        s_Portrait.clear();
        s_Landscape.clear();
        break;
    }
}

// The texts are copied into the record's own strings, so it does not depend on the platform's
// pointers staying valid. Null texts become empty.
std::unique_ptr<iPhoneADError> MakeError(const AdPlatformError& error)
{
    auto record = std::make_unique<iPhoneADError>();
    record->code = error.code;
    record->description = error.localizedDescription != nullptr ? error.localizedDescription : "";
    record->failureReason = error.localizedFailureReason != nullptr ? error.localizedFailureReason : "";
    return record;
}
} // namespace

void SetAdPlatform(AdIdentifierSet identifiers, bool bannerClassExists)
{
    s_IdentifierSet = identifiers;
    s_BannerClassExists = bannerClassExists;
    s_Chosen = false;
}

std::string GetBannerContentSizeIdentifier(int kind)
{
    ChooseIdentifiers();
    if (kind == 1)
        return s_Portrait;
    if (kind == 2)
        return s_Landscape;
    return std::string();
}

int GetBannerContentKind(const std::string& identifier)
{
    ChooseIdentifiers();
    // This has to come before the comparisons: with kAdIdentifiersNone both stored strings are
    // empty, and an empty identifier would otherwise match portrait and return 1.
    if (identifier.empty())
        return 0;
    if (identifier == s_Portrait)
        return 1;
    if (identifier == s_Landscape)
        return 2;
    return 0;
}

// Both identifier sets lead to the same sizes, 320 by 50 for kind 1 and 480 by 32 for kind 2.
// Without a banner class, or with an empty identifier, the size is 0 by 0.
BannerSize GetBannerSize(int kind)
{
    if (!s_BannerClassExists)
        return BannerSize();
    // The stand-in banner class's sizes for its identifiers.
    const std::string identifier = GetBannerContentSizeIdentifier(kind);
    if (identifier == "ADBannerContentSizeIdentifierPortrait" || identifier == "ADBannerContentSizeIdentifier320x50")
        return {320, 50};
    if (identifier == "ADBannerContentSizeIdentifierLandscape" || identifier == "ADBannerContentSizeIdentifier480x32")
        return {480, 32};
    return BannerSize();
}

// A kind other than 1 or 2 writes an empty identifier, which reads back as kind 0.
void SetBannerContentKind(iPhoneADBannerView& banner, int kind)
{
    if (banner.view != nullptr)
        banner.view->currentContentSizeIdentifier = GetBannerContentSizeIdentifier(kind);
}

bool IsBannerShown(const AdBannerViewStandIn* view)
{
    return view != nullptr && !view->hidden;
}

void HideBanner(iPhoneADBannerView& banner)
{
    if (banner.view != nullptr)
        banner.view->hidden = true;
}

void ShowBanner(iPhoneADBannerView& banner)
{
    if (banner.view != nullptr)
        banner.view->hidden = false;
}

void SetBannerOrigin(iPhoneADBannerView& banner, float x, float y)
{
    if (banner.view == nullptr)
        return;
    banner.view->frame.x = x;
    banner.view->frame.y = y;
}

int GetBannerCurrentContentKind(const iPhoneADBannerView& banner)
{
    return banner.view != nullptr ? GetBannerContentKind(banner.view->currentContentSizeIdentifier) : 0;
}

void iPhoneADBannerViewDelegate::bannerViewDidLoadAd(AdBannerViewStandIn& banner)
{
    m_Error.reset();
    if (!banner.inGLView)
        banner.inGLView = true;
}

void iPhoneADBannerViewDelegate::bannerViewDidFailToReceiveAdWithError(AdBannerViewStandIn&,
                                                                       const AdPlatformError& error)
{
    // Replaces any earlier error; it stays readable until an ad loads or resetError is called.
    m_Error = MakeError(error);
}

bool iPhoneADBannerViewDelegate::bannerViewActionShouldBegin(AdBannerViewStandIn&, bool willLeaveApplication)
{
    // An ad that takes over the screen inside the game pauses it; one that
    // leaves the application lets the application's own pause handle it.
    if (!willLeaveApplication)
        ServiceSetApplicationPaused(true);
    return true;
}

void iPhoneADBannerViewDelegate::bannerViewActionDidFinish(AdBannerViewStandIn&)
{
    ServiceSetApplicationPaused(false);
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidFailWithError(const AdPlatformError& error)
{
    m_Error = MakeError(error);
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidUnload()
{
    ServiceSetApplicationPaused(false);
}

// The banner is borrowed, not owned, so it has to outlive the observer. A null banner is accepted
// and makes both rotation calls do nothing.
ADBannerViewObserver::ADBannerViewObserver(iPhoneADBannerView* banner)
    : m_View(banner), m_Visible(banner != nullptr && IsBannerShown(banner->view))
{
}

void ADBannerViewObserver::orientationWillChange()
{
    if (m_View == nullptr)
        return;
    // Visibility is read before hiding; the other way round it would always be recorded as false
    // and the banner would not come back.
    m_Visible = IsBannerShown(m_View->view);
    HideBanner(*m_View);
}

void ADBannerViewObserver::orientationDidChange()
{
    if (m_View == nullptr)
        return;
    const int orientation = ServiceScreenOrientation();
    const bool landscape = orientation == 3 || orientation == 4;
    // The new content size is set before the placing below, because the bottom layout reads the
    // banner's height from it.
    if (m_View->autoSize)
        SetBannerContentKind(*m_View, landscape ? 2 : 1);
    if (m_View->layout == 2)
    {
        // A scale of zero or less is replaced by 1, which keeps the division below valid.
        const float scale = ServiceContentScale() > 0 ? ServiceContentScale() : 1.0f;
        // The screen height is in pixels and the frame in points. With 960 pixels at scale 2 this
        // gives 480 points, and a portrait banner 50 high gets its top at 430.
        const int screenPoints = int(float(ServiceScreenHeight()) / scale);
        const BannerSize size = GetBannerSize(GetBannerCurrentContentKind(*m_View));
        SetBannerOrigin(*m_View, 0, float(screenPoints) - size.height);
    }
    else if (m_View->layout != 0)
    {
        // Any layout other than 0 and 2 is placed below the status bar. In landscape the bar's
        // width is taken as its thickness, in portrait its height.
        const ServiceRect bar = ServiceStatusBarFrame();
        SetBannerOrigin(*m_View, 0, landscape ? bar.width : bar.height);
    }
    // A banner that was already hidden before the rotation stays hidden, though it has been
    // resized and moved.
    if (m_Visible)
        ShowBanner(*m_View);
}
