// The module's web view: it loads an address the way a platform web view
// does for its delegate, without rendering anything of the page.
//
// Before every navigation (the first load, every reload and every redirect
// a server answers with) it asks the delegate whether to go on; when it
// starts and when it finishes it tells the delegate, and a load that fails
// reports the error's text. Pages come over a CatalogueTransfer (http and
// https only, at most kMaxWebPageBody bytes, redirects not followed by the
// download: the view follows them itself after asking). Each request sends
// the module's cookie jar's cookies for the address, and each response's
// Set-Cookie lines go into the jar.
//
// Also here: the module's notification centre, a list of observers of
// named notifications ("FBLikeLoaded", "FBLikeLoginNotification").
//
// Main thread only; the transfers complete from PollCrossPromoTransfers.
#pragma once

#include "crosspromo/CatalogueTransfer.h"

#include <cstddef>
#include <functional>
#include <string>

constexpr size_t kMaxWebPageBody = 512 * 1024;
// A chain of more redirects than this fails the load.
constexpr int kMaxWebRedirects = 20;

class LikeWebViewDelegate
{
public:
    virtual ~LikeWebViewDelegate() = default;
    virtual bool webViewShouldStartLoad(const std::string& address) = 0;
    virtual void webViewDidStartLoad() = 0;
    virtual void webViewDidFinishLoad() = 0;
    virtual void webViewDidFailLoad(const std::string& errorText) = 0;
};

class LikeWebView
{
public:
    LikeWebView() = default;
    ~LikeWebView();
    LikeWebView(const LikeWebView&) = delete;
    LikeWebView& operator=(const LikeWebView&) = delete;

    void setDelegate(LikeWebViewDelegate* delegate) { m_Delegate = delegate; }
    LikeWebViewDelegate* delegate() const { return m_Delegate; }

    // Asks the delegate, then loads the address (stopping any load before).
    void loadRequest(const std::string& address);
    // Loads again the last request the delegate allowed (nothing before).
    void reload();
    void stopLoading();

    bool isLoading() const { return m_Transfer.IsRunning(); }
    // The address last asked for: the first request or the latest redirect.
    const std::string& requestedAddress() const { return m_Address; }
    // The address of the page last loaded, and its body.
    const std::string& loadedAddress() const { return m_LoadedAddress; }
    const std::string& loadedBody() const { return m_LoadedBody; }

private:
    void Navigate(const std::string& address, int redirects);
    void Finished(unsigned generation, const std::string& address, int redirects,
                  const TransferResult& result);

    LikeWebViewDelegate* m_Delegate = nullptr;
    CatalogueTransfer m_Transfer;
    std::string m_Address;
    std::string m_FirstAddress;
    std::string m_LoadedAddress;
    std::string m_LoadedBody;
    unsigned m_Generation = 0;
};

// Where a redirect's Location leads from the address it answered: an
// absolute address as it stands, "//host..." with the same scheme, "/path"
// on the same host, anything else beside the answered path. Empty when
// there is no Location.
std::string ResolveRedirect(const std::string& fromAddress, const std::string& location);
// The Location header's value in a response's headers; empty when none.
std::string FindLocationHeader(const std::string& headers);

// The module's notification centre. An observer is identified by its owner
// pointer and the notification's name.
void CrossPromoAddObserver(const void* owner, const std::string& name, std::function<void()> action);
void CrossPromoRemoveObserver(const void* owner, const std::string& name);
// Runs every observer of the name, in the order they were added; an
// observer may add or remove observers.
void CrossPromoPostNotification(const std::string& name);
// Forgets every observer (tests).
void ResetCrossPromoNotifications();
