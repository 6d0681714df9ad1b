#include "PlatformDependent/zEroziVidode/Services/WebView.h"

#include "Runtime/Utilities/Log.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <thread>

extern char** environ;

namespace
{
std::function<bool(const std::string&)> s_Opener;

std::string LowerScheme(const std::string& url)
{
    const size_t colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}
} // namespace

bool IsOpenableURL(const std::string& url)
{
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F)
            return false;
    const std::string scheme = LowerScheme(url);
    if (scheme != "http" && scheme != "https")
        return false;
    // "scheme://host..." with a host that is not empty.
    const size_t rest = scheme.size() + 1;
    if (url.compare(rest, 2, "//") != 0)
        return false;
    const size_t hostStart = rest + 2;
    const size_t hostEnd = url.find_first_of("/?#", hostStart);
    return (hostEnd == std::string::npos ? url.size() : hostEnd) > hostStart;
}

bool SpawnURLOpener(const char* program, const std::string& url)
{
    char* const argv[] = {const_cast<char*>(program), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int result = posix_spawnp(&child, program, nullptr, nullptr, argv, environ);
    if (result != 0)
    {
        LogMessageString(std::string("Could not start ") + program + " to open a URL", 0, __FILE__, __LINE__,
                         kLogModeError, 0, 0);
        return false;
    }
    // The opener returns quickly; reap it without holding up the frame.
    std::thread([child]() {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

void SetURLOpener(std::function<bool(const std::string&)> opener)
{
    s_Opener = std::move(opener);
}

bool OpenURLInSystem(const char* url)
{
    const std::string text = url != nullptr ? url : "";
    if (!IsOpenableURL(text))
    {
        LogMessageString("OpenURL refused \"" + text + "\": only http and https URLs are opened", 0, __FILE__,
                         __LINE__, kLogModeError, 0, 0);
        return false;
    }
    if (s_Opener)
        return s_Opener(text);
    return SpawnURLOpener("xdg-open", text);
}

std::string EscapeHTML(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&#39;"; break;
        default: escaped += c; break;
        }
    }
    return escaped;
}

WebViewController::WebViewController()
{
    m_WebView.frame = {0, 16, 320, 432};
    m_WebView.whiteBackground = true;
    m_WebView.scalesPageToFit = true;
    m_CloseButton.frame = {0, 448, 320, 32};
    m_CloseButton.buttonType = 1;
    m_CloseButton.title = "Close";
    m_CloseButton.clearBackground = true;
}

WebViewController::~WebViewController()
{
    m_WebView.inWindow = false;
    m_CloseButton.inWindow = false;
}

void WebViewController::load(const std::string& url)
{
    m_WebView.inWindow = true;
    m_CloseButton.inWindow = true;
    ServiceSetStatusBarHidden(false);
    m_WebView.requestedURL = url;
}

void WebViewController::action()
{
    m_WebView.inWindow = false;
    m_CloseButton.inWindow = false;
    ServiceSetStatusBarHidden(true);
    ServicePausePlayer(0);
}

void WebViewController::webViewDidFailLoadWithError(const char* localizedDescription)
{
    // The description comes from the page load, so it is escaped before it
    // becomes part of the page.
    m_WebView.loadedHTML = "<html><center><font size=+5 color='red'>An error occurred:<br>" +
                           EscapeHTML(localizedDescription != nullptr ? localizedDescription : "") +
                           "</font></center></html>";
}
