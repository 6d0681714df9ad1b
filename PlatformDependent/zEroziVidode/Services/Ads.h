// Ad banners and interstitials over a stand-in ad view. Nothing in the game
// creates a banner; the records, delegates, the rotation observer and the
// layout arithmetic are here for the code that would.
#pragma once

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include <memory>
#include <string>

struct iPhoneADError
{
    int code = 0;
    std::string description;
    std::string failureReason;
};

// The platform error an ad view reports (empty texts when it has none).
struct AdPlatformError
{
    int code = 0;
    const char* localizedDescription = nullptr;
    const char* localizedFailureReason = nullptr;
};

// Stand-in for the platform's banner view.
struct AdBannerViewStandIn
{
    ServiceRect frame;
    bool hidden = false;
    bool inGLView = false;
    std::string currentContentSizeIdentifier;
};

struct BannerSize
{
    float width = 0, height = 0;
};

// Which content-size identifiers the stand-in platform provides. The default
// offers the portrait and landscape ones; tests switch to the older fixed
// sizes or to none, or remove the banner class.
enum AdIdentifierSet
{
    kAdIdentifiersOrientation,
    kAdIdentifiersFixedSize,
    kAdIdentifiersNone,
};
void SetAdPlatform(AdIdentifierSet identifiers, bool bannerClassExists = true);

// Kind 1 portrait, 2 landscape. The identifiers are chosen once, on first
// use after SetAdPlatform.
std::string GetBannerContentSizeIdentifier(int kind);
int GetBannerContentKind(const std::string& identifier);
BannerSize GetBannerSize(int kind);

class ADBannerViewObserver;

struct iPhoneADBannerView
{
    AdBannerViewStandIn* view = nullptr;
    ADBannerViewObserver* observer = nullptr;
    bool autoSize = false;
    int layout = 0; // 0 none, 1 top, 2 bottom
};

void SetBannerContentKind(iPhoneADBannerView& banner, int kind);
bool IsBannerShown(const AdBannerViewStandIn* view);
void HideBanner(iPhoneADBannerView& banner);
void ShowBanner(iPhoneADBannerView& banner);
void SetBannerOrigin(iPhoneADBannerView& banner, float x, float y);
int GetBannerCurrentContentKind(const iPhoneADBannerView& banner);

class iPhoneADBannerViewDelegate
{
public:
    const iPhoneADError* error() const { return m_Error.get(); }
    void resetError() { m_Error.reset(); }
    void bannerViewDidLoadAd(AdBannerViewStandIn& banner);
    void bannerViewDidFailToReceiveAdWithError(AdBannerViewStandIn& banner, const AdPlatformError& error);
    bool bannerViewActionShouldBegin(AdBannerViewStandIn& banner, bool willLeaveApplication);
    void bannerViewActionDidFinish(AdBannerViewStandIn& banner);

private:
    std::unique_ptr<iPhoneADError> m_Error;
};

class iPhoneADInterstitialAdDelegate
{
public:
    const iPhoneADError* error() const { return m_Error.get(); }
    void resetError() { m_Error.reset(); }
    void interstitialAdDidLoad() { m_Error.reset(); }
    void interstitialAdDidFailWithError(const AdPlatformError& error);
    bool interstitialAdActionShouldBegin(bool) { return true; }
    void interstitialAdActionDidFinish() {}
    void interstitialAdDidUnload();

private:
    std::unique_ptr<iPhoneADError> m_Error;
};

// Keeps a banner in place around interface rotations.
class ADBannerViewObserver
{
public:
    explicit ADBannerViewObserver(iPhoneADBannerView* banner); // initWithADView:
    void orientationWillChange();
    void orientationDidChange();
    bool visible() const { return m_Visible; }

private:
    iPhoneADBannerView* m_View;
    bool m_Visible;
};
