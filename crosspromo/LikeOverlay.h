// The social like overlay: the like page's address, the load decisions of
// the like view and of the login dialog, the login flow around the dialog,
// the press that opens the maker's page, and the log-in query and log-out
// over the module's cookie jar.
//
// The like view and the login dialog's page are LikeWebViews: they load
// pages, follow redirects after asking their delegate and keep the cookies,
// but render nothing. The view layer draws the like box and the dialog's
// page as pictures of the module's own.
#pragma once

#include "crosspromo/CrossPromoLayout.h"
#include "crosspromo/CrossPromoSettings.h"
#include "crosspromo/LikeWebView.h"

#include <memory>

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

class FBLikeButton;

// The login dialog's close button, as the drawing shows it: its frame in
// the dialog, its title colours and its font.
struct LoginCloseButton
{
    CrossPromoRect frame = {2, 2, 29, 29};
    float normalTitleColor[4] = {0.6549f, 0.7216f, 0.8471f, 1.0f};
    float highlightedTitleColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize = 12.0f;
    bool boldSystemFont = true;
    bool showsTouchWhenHighlighted = true;
    bool highlighted = false; // a touch is down on it
};

// The modal login dialog: a web view of its own whose loads its delegate
// decides, a spinner while a page loads, and a cancel. Every outcome is
// reported to the delegate, which ends the login.
class FBCustomLoginDialog : public LikeWebViewDelegate
{
public:
    explicit FBCustomLoginDialog(FBLikeButton& delegate);
    ~FBCustomLoginDialog() override;

    // Loads the address with no parameters.
    void load(const std::string& address);
    void show() { m_Shown = true; }
    // Stops the page and reports that the dialog did not complete.
    void cancel();
    void clearDelegate() { m_Delegate = nullptr; }

    bool isShown() const { return m_Shown; }
    bool spinnerShown() const { return m_Spinner; }
    const LikeWebView& webView() const { return m_WebView; }
    void stopLoading() { m_WebView.stopLoading(); }

    bool webViewShouldStartLoad(const std::string& address) override;
    void webViewDidStartLoad() override {}
    void webViewDidFinishLoad() override;
    void webViewDidFailLoad(const std::string& errorText) override;

private:
    FBLikeButton* m_Delegate;
    LikeWebView m_WebView;
    bool m_Shown = false;
    bool m_Spinner = false;
};

// The like overlay's controller (the like view's and the login dialog's
// delegate). Main thread.
class FBLikeButton : public LikeWebViewDelegate
{
public:
    // Becomes the web view's delegate, has it reload on
    // "FBLikeLoginNotification" and loads the like page into it.
    FBLikeButton(LikeWebView& webView, std::string likeAddress);
    ~FBLikeButton() override;

    // The like view asks before it loads an address.
    bool ShouldStartLoad(const std::string& address);
    // "FBLikeLoaded" when a page starts or finishes loading.
    void DidStartLoad();
    void DidFinishLoad();
    // Logged only: "didFailLoadWithError, <text>".
    void DidFailLoad(const std::string& errorText);

    bool webViewShouldStartLoad(const std::string& address) override { return ShouldStartLoad(address); }
    void webViewDidStartLoad() override { DidStartLoad(); }
    void webViewDidFinishLoad() override { DidFinishLoad(); }
    void webViewDidFailLoad(const std::string& errorText) override { DidFailLoad(errorText); }

    // The login dialog asks before it loads an address.
    bool DialogShouldStartLoad(const std::string& address);
    // The dialog's outcome (success, completion, non-completion, failure):
    // each ends the login.
    void dialogDidSucceed();
    // The dialog's close button.
    void cancelLogin();
    // The shell's rotation of the engine's view: while the dialog shows, the
    // engine runs for the rotation only.
    void onRotationStart();
    void onRotationFinish();

    // The tap on the overlay: the maker's page in the social network's app
    // when the device can open its address, else on its web site.
    void fbLikeButtonPress();

    // The scale the page was zoomed to: the tap area covers the view.
    void updatedFrameSize(float scale) { m_Scale = scale; }

    bool IsDialogShown() const { return m_Dialog != nullptr; }
    const FBCustomLoginDialog* Dialog() const { return m_Dialog.get(); }
    const std::string& DialogAddress() const { return m_DialogAddress; }
    bool HasCloseButton() const { return m_CloseButton != nullptr; }
    const LoginCloseButton* CloseButton() const { return m_CloseButton.get(); }
    void SetCloseButtonHighlighted(bool highlighted);
    const std::string& LikeAddress() const { return m_LikeAddress; }
    // How many loads the like view was allowed to start.
    int LoadCount() const { return m_Loads; }
    float Scale() const { return m_Scale; }

private:
    void OpenLoginDialog(const std::string& address);
    void EndLogin();
    void SetEnginePaused(bool paused);
    void StopObservingRotation();

    LikeWebView* m_WebView;
    std::string m_LikeAddress;
    std::unique_ptr<FBCustomLoginDialog> m_Dialog;
    // A dialog that ended while it was reporting; freed at the next login.
    std::unique_ptr<FBCustomLoginDialog> m_EndedDialog;
    std::unique_ptr<LoginCloseButton> m_CloseButton;
    std::string m_DialogAddress;
    bool m_ObservingRotation = false;
    bool m_PausedEngine = false;
    int m_Loads = 0;
    float m_Scale = 1.0f;
};

// The login dialog on screen, if any (at most one in the module).
const FBCustomLoginDialog* CurrentLoginDialog();

// True when the jar holds a cookie named "xs" for the login site.
bool IsSocialSessionCookieStored(const CrossPromoSettings& settings);
