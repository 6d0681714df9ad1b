/*
 * Loads a page hop by hop. Navigate asks the delegate and starts one transfer, and Finished either
 * reports the outcome or, on a 3xx answer, calls Navigate again with a higher redirect count. The
 * generation number ties these steps together: a new hop or a stop raises it, so a step holding an
 * older number knows its load was replaced. The notification functions are separate and share one
 * process-wide list of observers.
 */
#include "crosspromo/LikeWebView.h"

#include "crosspromo/CookieJar.h"
#include "Runtime/Utilities/Log.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <vector>

namespace
{
struct Observer
{
    // Lets a post in progress find this observer again after the list has grown or shrunk under
    // it.
    unsigned id;
    const void* owner;
    std::string name;
    std::function<void()> action;
};

// Lives for the process: the shared manager, which removes its observers
// when it goes, may be destroyed after this file's statics at exit.
std::vector<Observer>& Observers()
{
    static std::vector<Observer>* observers = new std::vector<Observer>;
    return *observers;
}
unsigned s_NextObserverId = 1;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Requires a letter first and only letters, digits, '+', '-' or '.' up to the first colon. A
// relative "page?next=a:b" is therefore not taken for absolute, since '?' comes before its colon.
bool HasScheme(const std::string& text)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}
} // namespace

// Returns the first Location line's value. A status line without a colon is skipped like any other
// header.
std::string FindLocationHeader(const std::string& headers)
{
    size_t start = 0;
    while (start < headers.size())
    {
        const size_t end = headers.find('\n', start);
        std::string line = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? headers.size() : end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        if (colon == std::string::npos || Lower(line.substr(0, colon)) != "location")
            continue;
        const size_t value = line.find_first_not_of(" \t", colon + 1);
        if (value == std::string::npos)
            return std::string();
        // For "Location:  /a " the value starts at 11 and the last non-blank is at 12, so 2
        // characters are kept.
        return line.substr(value, line.find_last_not_of(" \t") - value + 1);
    }
    return std::string();
}

std::string ResolveRedirect(const std::string& fromAddress, const std::string& location)
{
    if (location.empty())
        return std::string();
    if (HasScheme(location))
        return location;
    const size_t schemeEnd = fromAddress.find("://");
    if (schemeEnd == std::string::npos)
        return std::string();
    if (location.compare(0, 2, "//") == 0)
        return fromAddress.substr(0, schemeEnd + 1) + location;
    // The search starts after "://", or the scheme's own slashes would end the host. With no path,
    // npos makes the whole address the origin.
    const size_t authorityEnd = fromAddress.find_first_of("/?#", schemeEnd + 3);
    const std::string origin = fromAddress.substr(0, authorityEnd);
    if (location[0] == '/')
        return origin + location;
    std::string path =
        authorityEnd == std::string::npos ? std::string("/") : fromAddress.substr(authorityEnd);
    // The query is cut first so that a slash inside it is not taken for a folder: from path
    // /a/b?q=/z, Location "c" leads to /a/c and "?p=2" to /a/b?p=2.
    path = path.substr(0, path.find_first_of("?#"));
    if (location[0] == '?')
        return origin + (path.empty() ? "/" : path) + location;
    const size_t slash = path.rfind('/');
    return origin + (slash == std::string::npos ? std::string("/") : path.substr(0, slash + 1)) + location;
}

LikeWebView::~LikeWebView()
{
    stopLoading();
}

void LikeWebView::loadRequest(const std::string& address)
{
    stopLoading();
    Navigate(address, 0);
}

void LikeWebView::reload()
{
    if (!m_FirstAddress.empty())
        loadRequest(m_FirstAddress);
}

void LikeWebView::stopLoading()
{
    // Raised before the cancel, so a completion arriving from here on is already stale.
    ++m_Generation;
    m_Transfer.Cancel();
}

void LikeWebView::Navigate(const std::string& address, int redirects)
{
    m_Address = address;
    // Taken before the delegate is asked, because its answer may itself call loadRequest or
    // stopLoading. A refusal ends the load with no failure call.
    const unsigned generation = ++m_Generation;
    if (m_Delegate != nullptr && !m_Delegate->webViewShouldStartLoad(address))
        return;
    // The delegate may have started another load meanwhile.
    if (generation != m_Generation)
        return;
    // A reload asks for the last request the delegate let through.
    if (redirects == 0)
        m_FirstAddress = address;
    TransferOptions options;
    options.followRedirects = false;
    const std::string cookies =
        GetCrossPromoCookieJar().CookieHeaderFor(address, int64_t(std::time(nullptr)));
    if (!cookies.empty())
        options.headers["Cookie"] = cookies;
    // The address is captured by value: on a redirect the parameter refers to a local string of
    // Finished, gone before the answer comes.
    const bool started = m_Transfer.Start(address, kMaxWebPageBody, options,
                                          [this, generation, address, redirects](const TransferResult& r)
                                          { Finished(generation, address, redirects, r); });
    if (!started)
    {
        if (m_Delegate != nullptr)
            m_Delegate->webViewDidFailLoad("unsupported URL");
        return;
    }
    // A chain of redirects reports its start once, on the first hop.
    if (redirects == 0 && m_Delegate != nullptr)
        m_Delegate->webViewDidStartLoad();
}

void LikeWebView::Finished(unsigned generation, const std::string& address, int redirects,
                           const TransferResult& result)
{
    if (generation != m_Generation)
        return;
    // Done before the status is looked at, so cookies set by a redirect are in the jar when
    // Navigate builds the next request.
    if (!result.headers.empty())
        GetCrossPromoCookieJar().StoreResponseCookies(result.headers, address, int64_t(std::time(nullptr)));
    std::string error = result.error;
    if (result.ok && result.status / 100 == 3)
    {
        const std::string next = ResolveRedirect(address, FindLocationHeader(result.headers));
        if (next.empty())
            error = "redirect without a location";
        else if (redirects >= kMaxWebRedirects)
            error = "too many HTTP redirects";
        else
        {
            Navigate(next, redirects + 1);
            return;
        }
    }
    if (m_Delegate == nullptr)
        return;
    if (!result.ok || !error.empty())
    {
        m_Delegate->webViewDidFailLoad(error);
        return;
    }
    // Stored before the call so the delegate can read the page from inside it. A failed load
    // leaves the previous page here.
    m_LoadedAddress = address;
    m_LoadedBody = result.body;
    m_Delegate->webViewDidFinishLoad();
}

void CrossPromoAddObserver(const void* owner, const std::string& name, std::function<void()> action)
{
    // Keeps one observer per owner and name; adding again replaces the action and moves it to the
    // end of the order.
    CrossPromoRemoveObserver(owner, name);
    Observers().push_back({s_NextObserverId++, owner, name, std::move(action)});
}

void CrossPromoRemoveObserver(const void* owner, const std::string& name)
{
    Observers().erase(std::remove_if(Observers().begin(), Observers().end(),
                                     [&](const Observer& o) { return o.owner == owner && o.name == name; }),
                      Observers().end());
}

void CrossPromoPostNotification(const std::string& name)
{
    // Ids are collected first and looked up one by one, so an observer removed by an earlier
    // action is skipped and one added meanwhile waits for the next post.
    std::vector<unsigned> ids;
    for (const Observer& observer : Observers())
        if (observer.name == name)
            ids.push_back(observer.id);
    for (unsigned id : ids)
    {
        auto found = std::find_if(Observers().begin(), Observers().end(),
                                  [id](const Observer& o) { return o.id == id; });
        if (found == Observers().end())
            continue;
        // The observer may remove itself while it runs.
        const std::function<void()> action = found->action;
        action();
    }
}

void ResetCrossPromoNotifications()
{
    // The id counter is not restarted, so a post still running cannot mistake a new observer for
    // an old one.
    Observers().clear();
}
