/*
 * Decides which addresses the like view and the login dialog may load, and runs the login between
 * them. A login address asked for by the like view is refused there and opened in a dialog, with
 * the engine paused. The dialog passes each of its own loads to the button for a decision, and
 * success, failure and cancel all arrive at one ending, which resumes the engine and posts a
 * notification that reloads the like view. At most one dialog shows at a time, tracked by a
 * pointer shared across the module. Page starts and finishes are posted as notifications for the
 * manager.
 */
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
// Keeps letters, digits and four marks, and writes every other byte as % with two hex digits: "a/b
// c" becomes "a%2Fb%20c". The loop variable is unsigned because isalnum is undefined for negative
// values and a sign-extended byte would print more than two digits.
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
            // Percent sign, two digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof(hex), "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

struct ParsedAddress
{
    std::string scheme; // "http" or "https"; empty when the address is neither
    std::string host;
    std::string path;
    std::string query;
};

// Splits an address into parts and leaves scheme empty for everything it rejects, which OnSite
// then treats as no match. A space, control character or missing host rejects the whole address.
ParsedAddress Parse(const std::string& address)
{
    ParsedAddress parsed;
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7F)
            return parsed;
    std::string start = address.substr(0, 8);
    for (char& c : start)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    const std::string scheme = start == "https://"                   ? "https"
                               : start.compare(0, 7, "http://") == 0 ? "http"
                                                                     : "";
    if (scheme.empty())
        return parsed;
    parsed.host = HostOfAddress(address);
    if (parsed.host.empty())
        return parsed;
    // Set only once a host is known, since a non-empty scheme marks the address as accepted.
    parsed.scheme = scheme;
    // The search starts behind "://", whose slashes would otherwise be taken for the path.
    const size_t pathStart = address.find_first_of("/?#", scheme.size() + 3);
    if (pathStart == std::string::npos)
        return parsed;
    // The fragment is cut before the query is looked for, so a '?' behind '#' does not count.
    // "/x/login.php?n=1#top" gives the path "/x/login.php" and the query "n=1".
    const size_t fragment = address.find('#', pathStart);
    const std::string rest = address.substr(pathStart, fragment == std::string::npos ? std::string::npos
                                                                                    : fragment - pathStart);
    const size_t question = rest.find('?');
    parsed.path = rest.substr(0, question);
    if (question != std::string::npos)
        parsed.query = rest.substr(question + 1);
    return parsed;
}

// The address is on the site's host with the site's scheme (https for the
// real sites; a site given as an http address, as tests do, is reached so).
bool OnSite(const ParsedAddress& parsed, const std::string& site)
{
    // The configured site goes through the same parser. A site that cannot be parsed has an empty
    // scheme and therefore matches no address.
    const ParsedAddress siteParsed = Parse(site);
    return !parsed.scheme.empty() && parsed.scheme == siteParsed.scheme && parsed.host == siteParsed.host;
}

bool PathEndsWith(const std::string& path, const std::string& name)
{
    // Matches the whole last segment: "/x/login.php" ends with "login.php", "/x/mylogin.php" does
    // not. The length test comes first because the subtractions would wrap around for a shorter
    // path.
    return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           (path.size() == name.size() || path[path.size() - name.size() - 1] == '/');
}

// Compares complete pairs between '&' signs, so "display=popup2" does not match "display=popup".
// In "a=1&display=popup" the first round compares "a=1" and the second starts at index 4.
bool QueryHas(const std::string& query, const std::string& pair)
{
    size_t start = 0;
    // start may equal the size, for an empty query or after a trailing '&'; compare accepts that
    // position and sees an empty pair.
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
    // Only the maker's page is escaped; the rest is already in query form.
    return settings.socialSite + "/plugins/like.php?href=" + EscapeQueryValue(settings.makerPage) +
           "&send=false&layout=box_count&width=450&show_faces=false&action=like&colorscheme=light&font=&height=90";
}

LikeLoadDecision DecideLikeViewLoad(const std::string& address, bool dialogShown, const CrossPromoSettings& settings)
{
    if (dialogShown)
        return kLikeLoadRefuse;
    const ParsedAddress parsed = Parse(address);
    const bool socialHost = OnSite(parsed, settings.socialSite);
    const bool loginHost = OnSite(parsed, settings.socialLoginSite);
    // Tested before the popup rule, so a login page that also carries "display=popup" goes to the
    // dialog and does not load in the like view.
    if ((socialHost || loginHost) &&
        (PathEndsWith(parsed.path, "login.php") || parsed.path.find("optin") != std::string::npos))
        return kLikeLoadOpenLoginDialog;
    // From here on only the social site's host is left; the login host counts for login pages
    // alone.
    if (!socialHost)
        return kLikeLoadRefuse;
    if (QueryHas(parsed.query, "display=popup"))
        return kLikeLoadAllow;
    return PathEndsWith(parsed.path, "like.php") ? kLikeLoadAllow : kLikeLoadRefuse;
}

LoginDialogDecision DecideLoginDialogLoad(const std::string& address, const CrossPromoSettings& settings)
{
    // Needs its own case: an empty address matches no site and would otherwise end the login.
    if (address.empty())
        return kDialogLoadRefuse;
    const ParsedAddress parsed = Parse(address);
    const bool knownHost = OnSite(parsed, settings.socialSite) || OnSite(parsed, settings.socialLoginSite);
    if (knownHost && parsed.path.find("login") != std::string::npos)
        return kDialogLoadAllow;
    return kDialogLoadEndLogin;
}

namespace
{
// CrossSellManager observes this name by its literal text, so both strings must stay equal.
const char kLikeLoaded[] = "FBLikeLoaded";
const char kLikeLogin[] = "FBLikeLoginNotification";

// Does not own the dialog; FBLikeButton does. It is cleared when the login ends or the dialog is
// destroyed.
const FBCustomLoginDialog* s_ShownDialog = nullptr;
} // namespace

const FBCustomLoginDialog* CurrentLoginDialog()
{
    return s_ShownDialog;
}

FBCustomLoginDialog::FBCustomLoginDialog(FBLikeButton& delegate) : m_Delegate(&delegate)
{
    m_WebView.setDelegate(this);
}

FBCustomLoginDialog::~FBCustomLoginDialog()
{
    // Detached first, so stopping the page cannot call back into a dialog that is being destroyed.
    m_WebView.setDelegate(nullptr);
    m_WebView.stopLoading();
    // An ended dialog is freed later than its login, so the pointer is cleared only if it still
    // names this one.
    if (s_ShownDialog == this)
        s_ShownDialog = nullptr;
}

void FBCustomLoginDialog::load(const std::string& address)
{
    m_WebView.loadRequest(address);
}

void FBCustomLoginDialog::cancel()
{
    m_WebView.stopLoading();
    m_Spinner = false;
    // The dialog did not complete.
    if (m_Delegate != nullptr)
        m_Delegate->dialogDidSucceed();
}

bool FBCustomLoginDialog::webViewShouldStartLoad(const std::string& address)
{
    // The delegate may end the login during this call. The dialog then stays alive in
    // m_EndedDialog, which lets this method return normally.
    if (m_Delegate == nullptr || !m_Delegate->DialogShouldStartLoad(address))
        return false;
    m_Spinner = true;
    return true;
}

void FBCustomLoginDialog::webViewDidFinishLoad()
{
    m_Spinner = false;
}

void FBCustomLoginDialog::webViewDidFailLoad(const std::string& errorText)
{
    m_Spinner = false;
    LogString(("Login dialog: the page failed to load: " + errorText).c_str());
    // The dialog reports the failure, which ends the login.
    if (m_Delegate != nullptr)
        m_Delegate->dialogDidSucceed();
}

FBLikeButton::FBLikeButton(LikeWebView& webView, std::string likeAddress)
    : m_WebView(&webView), m_LikeAddress(std::move(likeAddress))
{
    // The delegate is set before the first load, so that load's events reach this object.
    m_WebView->setDelegate(this);
    LikeWebView* view = m_WebView;
    // The callback captures the view and not this; the same view pointer is the key the destructor
    // uses to remove it.
    CrossPromoAddObserver(view, kLikeLogin, [view]() { view->reload(); });
    m_WebView->loadRequest(m_LikeAddress);
}

FBLikeButton::~FBLikeButton()
{
    // A login still open is dropped without a report: the dialog is destroyed after this body, and
    // the engine must not stay paused.
    if (m_Dialog)
    {
        m_Dialog->clearDelegate();
        SetEnginePaused(false);
    }
    StopObservingRotation();
    CrossPromoRemoveObserver(m_WebView, kLikeLogin);
    m_WebView->stopLoading();
    // Leaves a delegate alone that someone else has set in the meantime.
    if (m_WebView->delegate() == this)
        m_WebView->setDelegate(nullptr);
    m_WebView = nullptr;
}

bool FBLikeButton::ShouldStartLoad(const std::string& address)
{
    // The shared pointer is checked as well as the own dialog, so a login opened by another button
    // also blocks loads.
    switch (DecideLikeViewLoad(address, IsDialogShown() || s_ShownDialog != nullptr, GetCrossPromoSettings()))
    {
    case kLikeLoadAllow:
        ++m_Loads;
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
    CrossPromoPostNotification(kLikeLoaded);
}

void FBLikeButton::DidFinishLoad()
{
    CrossPromoPostNotification(kLikeLoaded);
}

void FBLikeButton::DidFailLoad(const std::string& errorText)
{
    LogString(("didFailLoadWithError, " + errorText).c_str());
}

bool FBLikeButton::DialogShouldStartLoad(const std::string& address)
{
    if (!m_Dialog)
        return false;
    switch (DecideLoginDialogLoad(address, GetCrossPromoSettings()))
    {
    case kDialogLoadAllow:
        // Follows the page as the login moves on, so DialogAddress names the last address allowed.
        m_DialogAddress = address;
        return true;
    case kDialogLoadEndLogin:
        dialogDidSucceed();
        return false;
    default:
        return false;
    }
}

void FBLikeButton::SetEnginePaused(bool paused)
{
    // Passes on changes only. Cancelling asks for a resume twice, here and again in EndLogin, and
    // the engine hears of it once.
    if (paused == m_PausedEngine)
        return;
    m_PausedEngine = paused;
    ServiceSetApplicationPaused(paused);
}

void FBLikeButton::StopObservingRotation()
{
    m_ObservingRotation = false;
}

void FBLikeButton::OpenLoginDialog(const std::string& address)
{
    if (m_Dialog || s_ShownDialog != nullptr)
        return;
    SetEnginePaused(true);
    // Frees the dialog of the previous login, which EndLogin had kept.
    m_EndedDialog.reset();
    m_Dialog = std::make_unique<FBCustomLoginDialog>(*this);
    s_ShownDialog = m_Dialog.get();
    m_DialogAddress = address;
    m_CloseButton = std::make_unique<LoginCloseButton>();
    // The view layer hands over "kDuzadViewWillRotate" and
    // "kDuzadViewDidRotate"; they count while the dialog shows.
    m_ObservingRotation = true;
    // All state is in place before the load, because the load can run EndLogin at once and empty
    // m_Dialog; nothing after it may use the dialog.
    m_Dialog->show();
    // The page may end the login at once (an address that is no login page).
    m_Dialog->load(address);
}

void FBLikeButton::dialogDidSucceed()
{
    EndLogin();
}

void FBLikeButton::EndLogin()
{
    // Makes a second report of the same login harmless.
    if (!m_Dialog)
        return;
    SetEnginePaused(false);
    StopObservingRotation();
    // The dialog may be the one reporting: it is freed at the next login.
    m_Dialog->clearDelegate();
    // Comes after the delegate is cleared, so stopping cannot report back into this method.
    m_Dialog->stopLoading();
    if (s_ShownDialog == m_Dialog.get())
        s_ShownDialog = nullptr;
    // Both m_Dialog and the shared pointer must be empty before the notification: it reloads the
    // like view, and ShouldStartLoad refuses every address while a dialog shows.
    m_EndedDialog = std::move(m_Dialog);
    m_CloseButton.reset();
    m_DialogAddress.clear();
    // The like view reloads in its new state.
    CrossPromoPostNotification(kLikeLogin);
}

void FBLikeButton::cancelLogin()
{
    if (!m_Dialog)
        return;
    SetEnginePaused(false);
    StopObservingRotation();
    // The dialog then reports that it did not complete, which ends the login.
    m_Dialog->cancel();
}

void FBLikeButton::onRotationStart()
{
    // If the login ends during the rotation, m_Dialog is null by the time onRotationFinish runs,
    // so the engine is not paused again.
    if (m_Dialog && m_ObservingRotation)
        SetEnginePaused(false);
}

void FBLikeButton::onRotationFinish()
{
    if (m_Dialog && m_ObservingRotation)
        SetEnginePaused(true);
}

void FBLikeButton::SetCloseButtonHighlighted(bool highlighted)
{
    if (m_CloseButton)
        m_CloseButton->highlighted = highlighted;
}

void FBLikeButton::fbLikeButtonPress()
{
    const CrossPromoSettings& settings = GetCrossPromoSettings();
    // The parts are joined without a separator, so appScheme has to bring its own punctuation.
    const std::string appAddress = settings.appScheme + "profile/" + settings.makerPageId;
    if (CanOpenURL(appAddress))
        OpenURLInSystem(appAddress.c_str());
    else
        OpenURLInSystem(settings.makerPage.c_str());
}

bool IsSocialSessionCookieStored(const CrossPromoSettings& settings)
{
    // The name alone decides; the cookie's value is not examined here, and an empty jar gives
    // false.
    for (const StoredCookie& cookie : GetCrossPromoCookieJar().CookiesForSite(settings.socialLoginSite))
        if (cookie.name == "xs")
            return true;
    return false;
}
