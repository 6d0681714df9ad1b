#include "crosspromo/CatalogueTransfer.h"

#include "crosspromo/CrossPromoSettings.h"
#include "PlatformDependent/zEroziVidode/DeviceInfo.h"
#include "PlatformDependent/zEroziVidode/Services/WebView.h"
#include "Runtime/Export/WWW/WWW.h"

#include <algorithm>
#include <vector>

namespace
{
std::vector<CatalogueTransfer*> s_Running;
double s_StallSeconds = 60.0;

void Track(CatalogueTransfer* transfer, bool running)
{
    auto found = std::find(s_Running.begin(), s_Running.end(), transfer);
    if (running && found == s_Running.end())
        s_Running.push_back(transfer);
    else if (!running && found != s_Running.end())
        s_Running.erase(found);
}
std::string StatusLine(const std::string& headers)
{
    if (headers.rfind("HTTP/", 0) != 0)
        return std::string();
    return headers.substr(0, headers.find_first_of("\r\n"));
}

// The status code of the response's status line; 0 when there is none.
int StatusCode(const std::string& headers)
{
    const std::string line = StatusLine(headers);
    const size_t space = line.find(' ');
    if (space == std::string::npos || line.size() < space + 4)
        return 0;
    int code = 0;
    for (size_t i = space + 1; i < space + 4; ++i)
    {
        if (line[i] < '0' || line[i] > '9')
            return 0;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}
} // namespace

bool IsFeedFolderAddress(const std::string& url)
{
    const std::string& host = GetCrossPromoSettings().feedHost;
    if (host.compare(0, 8, "file:///") != 0 || url.size() <= host.size() + 1 || url.compare(0, host.size(), host) != 0 ||
        url[host.size()] != '/')
        return false;
    // Inside the folder only: no step up, no escapes that could hide one, no
    // query or fragment.
    const std::string path = url.substr(host.size());
    for (unsigned char c : path)
        if (c <= 0x20 || c == 0x7F || c == '%' || c == '?' || c == '#' || c == '\\')
            return false;
    return path.find("/../") == std::string::npos && path.compare(path.size() - 3, 3, "/..") != 0 &&
           path.find("//") == std::string::npos;
}

const char kOfflineError[] = "The Internet connection appears to be offline.";
const char kTimedOutError[] = "The request timed out.";

void SetCatalogueStallSeconds(double seconds)
{
    s_StallSeconds = seconds;
}

std::string AddressHost(const std::string& url)
{
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos)
        return "an address without a host";
    if (url.compare(0, scheme, "file") == 0)
        return "the feed folder";
    const size_t start = scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    std::string authority = url.substr(start, end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos)
        authority.erase(0, at + 1);
    return authority.empty() ? std::string("an address without a host") : authority;
}

CatalogueTransfer::~CatalogueTransfer()
{
    Cancel();
}

bool CatalogueTransfer::Start(const std::string& url, size_t limit, Completion completion)
{
    return Start(url, limit, TransferOptions(), std::move(completion));
}

bool CatalogueTransfer::Start(const std::string& url, size_t limit, const TransferOptions& options,
                              Completion completion)
{
    Cancel();
    if (!IsOpenableURL(url) && !IsFeedFolderAddress(url))
        return false;
    m_Limit = limit;
    m_FollowRedirects = options.followRedirects;
    m_Completion = std::move(completion);
    // Without a network the request fails at once, as the platform's does;
    // the failure is told by the next poll, like any other.
    if (GetInternetReachability() == 0)
    {
        m_Offline = true;
        Track(this, true);
        return true;
    }
    WWWRequestOptions requestOptions;
    requestOptions.followRedirects = options.followRedirects;
    requestOptions.headersOnGet = true;
    WWW* download = WWW::Create(url.c_str(), nullptr, -1, options.headers, requestOptions);
    if (download == nullptr)
        return false;
    download->Retain();
    m_Download = download;
    m_LastSize = 0;
    m_LastProgress = std::chrono::steady_clock::now();
    Track(this, true);
    return true;
}

void CatalogueTransfer::Cancel()
{
    Track(this, false);
    m_Completion = nullptr;
    m_Offline = false;
    if (m_Download == nullptr)
        return;
    WWW* download = m_Download;
    m_Download = nullptr;
    if (!download->IsDone())
        download->Cancel();
    download->Release();
}

void CatalogueTransfer::Poll()
{
    if (m_Download == nullptr && !m_Offline)
        return;
    TransferResult result;
    if (m_Offline)
    {
        result.error = kOfflineError;
    }
    else if (m_Download->GetPartialSize() > m_Limit)
    {
        result.error = "The response is larger than " + std::to_string(m_Limit) + " bytes";
    }
    else if (!m_Download->IsDone())
    {
        // A server that accepted the request and then went quiet would keep
        // it running for ever; the platform's requests time out the same way.
        const auto now = std::chrono::steady_clock::now();
        const size_t size = m_Download->GetPartialSize();
        if (size != m_LastSize)
        {
            m_LastSize = size;
            m_LastProgress = now;
            return;
        }
        if (std::chrono::duration<double>(now - m_LastProgress).count() < s_StallSeconds)
            return;
        result.error = kTimedOutError;
    }
    else if (const char* error = m_Download->GetError())
    {
        result.error = error;
    }
    else
    {
        result.headers = m_Download->GetResponseHeaders();
        result.status = StatusCode(result.headers);
        // The download itself reports only transport errors; a status that is
        // not a success fails the request, unless it is a redirect the
        // request asked to see.
        const bool success = result.status == 0 || result.status / 100 == 2 ||
                             (!m_FollowRedirects && result.status / 100 == 3);
        if (!success)
            result.error = StatusLine(result.headers);
        else if (m_Download->GetSize() > m_Limit)
            result.error = "The response is larger than " + std::to_string(m_Limit) + " bytes";
        else
        {
            result.ok = true;
            result.body.assign(reinterpret_cast<const char*>(m_Download->GetData()), m_Download->GetSize());
        }
    }
    // The completion may start another request on this object, so it is
    // taken out before the download is let go.
    Completion completion = std::move(m_Completion);
    Cancel();
    if (completion)
        completion(result);
}

void PollCrossPromoTransfers()
{
    // A completion may start or cancel requests: poll a copy, skipping any
    // request that left the list meanwhile.
    const std::vector<CatalogueTransfer*> running = s_Running;
    for (CatalogueTransfer* transfer : running)
        if (std::find(s_Running.begin(), s_Running.end(), transfer) != s_Running.end())
            transfer->Poll();
}

int GetRunningCrossPromoTransferCount()
{
    return int(s_Running.size());
}
