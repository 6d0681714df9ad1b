// Opening URLs in the system, and the idle in-app web view.
//
// OpenURLInSystem hands http and https URLs to the desktop's opener
// ("xdg-open") as one argument of a spawned process, never through a shell;
// so too URLs of the one app scheme the deployment settings name
// (SetAppURLScheme), when CanOpenURL says the desktop has a handler for it.
// Every other scheme, and text that is not a well-formed URL, is refused
// with a logged error.
#pragma once

#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"

#include <functional>
#include <string>

// Answers whether the URL was handed over.
bool OpenURLInSystem(const char* url);
// True for text the opener may receive: an http or https URL with a host and
// no blanks or control characters.
bool IsOpenableURL(const std::string& url);

// Whether the device can open the URL: http and https URLs yes (when well
// formed); another scheme only when the desktop has a handler for it.
bool CanOpenURL(const std::string& url);
// Asks the desktop for a handler of the scheme: "xdg-mime query default
// x-scheme-handler/<scheme>" run without a shell names one.
bool DesktopHasSchemeHandler(const std::string& scheme);
// Replaces the handler query (tests); empty restores DesktopHasSchemeHandler.
void SetURLSchemeHandlerQuery(std::function<bool(const std::string&)> query);
// The app scheme ("fb://" or "fb") that OpenURLInSystem may also open, a
// deployment setting; empty allows none.
void SetAppURLScheme(const std::string& scheme);

// Replaces the opener (tests install a recording one); empty restores
// spawning "xdg-open".
void SetURLOpener(std::function<bool(const std::string&)> opener);
// The default opener: posix_spawnp of the program with the URL as its only
// argument; the child is reaped in the background.
bool SpawnURLOpener(const char* program, const std::string& url);

// Inserts text into HTML: & < > " and ' become entities.
std::string EscapeHTML(const std::string& text);

struct WebViewStandIn
{
    ServiceRect frame;
    bool whiteBackground = false;
    bool scalesPageToFit = false;
    bool inWindow = false;
    std::string requestedURL;
    std::string loadedHTML;
};

struct ButtonStandIn
{
    ServiceRect frame;
    int buttonType = 0;
    std::string title;
    bool clearBackground = false;
    bool inWindow = false;
};

class WebViewController
{
public:
    WebViewController(); // init
    ~WebViewController(); // dealloc
    void load(const std::string& url);
    // The Close button.
    void action();
    void webViewDidFailLoadWithError(const char* localizedDescription);
    void webViewDidStartLoad() {}
    void webViewDidFinishLoad() {}

    const WebViewStandIn& webView() const { return m_WebView; }
    const ButtonStandIn& closeButton() const { return m_CloseButton; }

private:
    WebViewStandIn m_WebView;
    ButtonStandIn m_CloseButton;
};
