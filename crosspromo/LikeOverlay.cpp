#include "crosspromo/LikeOverlay.h"

#include "crosspromo/CookieJar.h"
#include "crosspromo/CrossSellManager.h"
#include "PlatformDependent/zEroziVidode/Services/ServiceHost.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "Runtime/Utilities/Log.h"

#include <cctype>
#include <cstdio>

namespace
{
std::string EscapeQueryValue(const std::string& text)
{
    std::string escaped;
    for (unsigned char c : text)
    {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~')
        {
            escaped += char(c);
        }
        else
        {
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

struct ParsedAddress
{
    bool https = false;
    std::string host;
    std::string path;
    std::string query;
};

ParsedAddress Parse(const std::string& address)
{
    ParsedAddress parsed;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return parsed;
    std::string scheme = address.substr(0, 8);
    for (char& c : scheme)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "https://")
        return parsed;
    parsed.host = HostOfAddress(address);
    if (parsed.host.empty())
        return parsed;
    parsed.https = true;
    const size_t pathStart = address.find_first_of("/?#", 8);
    if (pathStart == std::string::npos)
        return parsed;
    const size_t fragment = address.find('#', pathStart);
    const std::string rest = address.substr(pathStart, fragment == std::string::npos ? std::string::npos
                                                                                    : fragment - pathStart);
    const size_t question = rest.find('?');
    parsed.path = rest.substr(0, question);
    if (question != std::string::npos)
        parsed.query = rest.substr(question + 1);
    return parsed;
}

bool PathEndsWith(const std::string& path, const std::string& name)
{
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           (path.size() == name.size() || path[path.size() - name.size() - 1] == '/');
}

bool QueryHas(const std::string& query, const std::string& pair)
{
    size_t start = 0;
    while (start <= query.size())
    {
        size_t end = query.find('&', start);
        if (query.compare(start, end == std::string::npos ? std::string::npos : end - start, pair) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}
} // namespace

std::string BuildLikePageAddress(const CrossPromoSettings& settings)
{
    return settings.socialSite + "/plugins/like.php?href=" + EscapeQueryValue(settings.makerPage) +
           "&send=false&layout=box_count&width=450&show_faces=false&action=like&colorscheme=light&font=&height=90";
}

LikeLoadDecision DecideLikeViewLoad(const std::string& address, bool dialogShown, const CrossPromoSettings& settings)
{
    if (dialogShown)
        return kLikeLoadRefuse;
    const ParsedAddress parsed = Parse(address);
    if (!parsed.https)
        return kLikeLoadRefuse;
    const bool socialHost = parsed.host == HostOfAddress(settings.socialSite);
    const bool loginHost = parsed.host == HostOfAddress(settings.socialLoginSite);
    if ((socialHost || loginHost) &&
        (PathEndsWith(parsed.path, "login.php") || parsed.path.find("optin") != std::string::npos))
        return kLikeLoadOpenLoginDialog;
    if (!socialHost)
        return kLikeLoadRefuse;
    if (QueryHas(parsed.query, "display=popup"))
        return kLikeLoadAllow;
    return PathEndsWith(parsed.path, "like.php") ? kLikeLoadAllow : kLikeLoadRefuse;
}

LoginDialogDecision DecideLoginDialogLoad(const std::string& address, const CrossPromoSettings& settings)
{
    if (address.empty())
        return kDialogLoadRefuse;
    const ParsedAddress parsed = Parse(address);
    const bool knownHost = parsed.https && (parsed.host == HostOfAddress(settings.socialSite) ||
                                            parsed.host == HostOfAddress(settings.socialLoginSite));
    if (knownHost && parsed.path.find("login") != std::string::npos)
        return kDialogLoadAllow;
    return kDialogLoadEndLogin;
}

FBLikeButton::FBLikeButton(std::string likeAddress) : m_LikeAddress(std::move(likeAddress))
{
    Reload();
}

bool FBLikeButton::ShouldStartLoad(const std::string& address)
{
    switch (DecideLikeViewLoad(address, m_DialogShown, GetCrossPromoSettings()))
    {
    case kLikeLoadAllow:
        return true;
    case kLikeLoadOpenLoginDialog:
        OpenLoginDialog(address);
        return false;
    default:
        return false;
    }
}

void FBLikeButton::DidStartLoad()
{
    CrossSellManager::sharedManager().refreshFBLikeButton();
}

void FBLikeButton::DidFinishLoad()
{
    CrossSellManager::sharedManager().refreshFBLikeButton();
}

void FBLikeButton::DidFailLoad(const std::string& errorText)
{
    LogString(("didFailLoadWithError, " + errorText).c_str());
}

bool FBLikeButton::DialogShouldStartLoad(const std::string& address)
{
    if (!m_DialogShown)
        return false;
    switch (DecideLoginDialogLoad(address, GetCrossPromoSettings()))
    {
    case kDialogLoadAllow:
        m_DialogAddress = address;
        return true;
    case kDialogLoadEndLogin:
        EndLogin();
        return false;
    default:
        return false;
    }
}

void FBLikeButton::OpenLoginDialog(const std::string& address)
{
    ServiceSetApplicationPaused(true);
    m_DialogShown = true;
    m_DialogAddress = address;
}

void FBLikeButton::EndLogin()
{
    if (!m_DialogShown)
        return;
    ServiceSetApplicationPaused(false);
    m_DialogShown = false;
    m_DialogAddress.clear();
    // "FBLikeLoginNotification": the like view reloads in its new state.
    Reload();
}

void FBLikeButton::cancelLogin()
{
    // The dialog reports that it did not complete, which ends the login.
    EndLogin();
}

void FBLikeButton::onRotationStart()
{
    if (m_DialogShown)
        ServiceSetApplicationPaused(false);
}

void FBLikeButton::onRotationFinish()
{
    if (m_DialogShown)
        ServiceSetApplicationPaused(true);
}

void FBLikeButton::fbLikeButtonPress()
{
    // The social network's app (its own scheme, "profile/" and the page's
    // identifier) is never installed here; the web site takes its place.
    OpenURLInSystem(GetCrossPromoSettings().makerPage.c_str());
}

void FBLikeButton::Reload()
{
    if (DecideLikeViewLoad(m_LikeAddress, m_DialogShown, GetCrossPromoSettings()) == kLikeLoadAllow)
        ++m_Loads;
}

bool IsSocialSessionCookieStored(const CrossPromoSettings& settings)
{
    for (const StoredCookie& cookie : GetCrossPromoCookieJar().CookiesForSite(settings.socialLoginSite))
        if (cookie.name == "xs")
            return true;
    return false;
}
