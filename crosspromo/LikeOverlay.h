// The social like overlay: the like page's address, the load decisions of
// the like view and of the login dialog, the login flow around the dialog,
// the press that opens the maker's page, and the log-in query and log-out
// over the module's cookie jar.
//
// No web view exists in this build: the like view's page is never
// rendered, so nothing here loads a page. The view layer shows a still image
// in the like view's frame and calls Press when it is tapped; the decisions
// and the flow are what a page inside the view would drive.
#pragma once

#include "crosspromo/CrossPromoSettings.h"

#include <string>

// socialSite + "/plugins/like.php" with the keys href (the maker's page,
// URL-encoded), send, layout, width, show_faces, action, colorscheme, font
// and height, in that order.
std::string BuildLikePageAddress(const CrossPromoSettings& settings);

enum LikeLoadDecision
{
    kLikeLoadRefuse,
    kLikeLoadAllow,
    kLikeLoadOpenLoginDialog, // refused; the page is opened in the login dialog
};

// The like view's decision. Only https addresses on the social site's host
// count; the login page (path ".../login.php", or "optin" in the path) may
// also be on the login site's host. Every load is refused while the login
// dialog shows.
LikeLoadDecision DecideLikeViewLoad(const std::string& address, bool dialogShown, const CrossPromoSettings& settings);

enum LoginDialogDecision
{
    kDialogLoadRefuse,
    kDialogLoadAllow,
    kDialogLoadEndLogin, // refused; the login has ended
};

// The login dialog's decision: a login page (https, the social site's or
// the login site's host, "login" in the path) loads; any other address ends
// the login; an empty address is refused.
LoginDialogDecision DecideLoginDialogLoad(const std::string& address, const CrossPromoSettings& settings);

// The like overlay's controller (the web view's and the login dialog's
// delegate). Main thread.
class FBLikeButton
{
public:
    explicit FBLikeButton(std::string likeAddress);

    // The like view asks before it loads an address.
    bool ShouldStartLoad(const std::string& address);
    void DidStartLoad();
    void DidFinishLoad();
    void DidFailLoad(const std::string& errorText);

    // The login dialog asks before it loads an address.
    bool DialogShouldStartLoad(const std::string& address);
    // The dialog's close button.
    void cancelLogin();
    // The shell's rotation of the engine's view, while the dialog shows.
    void onRotationStart();
    void onRotationFinish();

    // The tap on the overlay: the maker's page in the social network's app,
    // which this build cannot open, so on its web site.
    void fbLikeButtonPress();

    // The scale the page was zoomed to: the tap area covers the view.
    void updatedFrameSize(float scale) { m_Scale = scale; }

    // The like view reloads on "FBLikeLoginNotification".
    void Reload();

    bool IsDialogShown() const { return m_DialogShown; }
    const std::string& DialogAddress() const { return m_DialogAddress; }
    bool HasCloseButton() const { return m_DialogShown; }
    const std::string& LikeAddress() const { return m_LikeAddress; }
    int LoadCount() const { return m_Loads; }
    float Scale() const { return m_Scale; }

private:
    void OpenLoginDialog(const std::string& address);
    void EndLogin();

    std::string m_LikeAddress;
    bool m_DialogShown = false;
    std::string m_DialogAddress;
    int m_Loads = 0;
    float m_Scale = 1.0f;
};

// True when the jar holds a cookie named "xs" for the login site.
bool IsSocialSessionCookieStored(const CrossPromoSettings& settings);
