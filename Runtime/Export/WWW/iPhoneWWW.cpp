#include "Runtime/Export/WWW/iPhoneWWW.h"

#include "PlatformDependent/CommonWebPlugin/DuzadWebStream.h"
#include "PlatformDependent/zEroziVidode/DeviceBase/PlatformTime.h"
#include "Runtime/Utilities/Log.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>
#include <limits>
#include <vector>

namespace
{
const char kOutOfMemory[] = "WWW: out of memory";
size_t s_MaximumDownloadSize = size_t(1) << 30;

char* CopyText(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy != nullptr)
        std::memcpy(copy, text, length + 1);
    return copy;
}

// Where the authority of url begins (after "://", or at the start) and ends.
void FindAuthority(const std::string& url, size_t& begin, size_t& end)
{
    const size_t scheme = url.find("://");
    begin = scheme == std::string::npos ? 0 : scheme + 3;
    end = url.find_first_of("/?#", begin);
    if (end == std::string::npos)
        end = url.size();
}

// The URL without the user information of its authority.
std::string RemoveUserInformation(const std::string& url)
{
    size_t begin = 0;
    size_t end = 0;
    FindAuthority(url, begin, end);
    const size_t at = url.find('@', begin);
    if (at == std::string::npos || at >= end)
        return url;
    return url.substr(0, begin) + url.substr(at + 1);
}

// The lower-cased scheme of url (the letters, digits, "+", "-" and "." before
// its first ":"), empty when it has none.
std::string SchemeOf(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return std::string();
    std::string scheme;
    for (size_t i = 0; i < colon; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return std::string();
        scheme += char(std::tolower(c));
    }
    return scheme;
}

// One transfer: the curl handle and the delegate that receives its callbacks.
struct WebConnection
{
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    ConnectionDelegate* delegate = nullptr;
    bool cancelled = false;
    bool responseDelivered = false;
    // The header lines of the latest response (a redirect's are replaced by
    // the next response's), at most kMaximumHeaderBytes.
    std::string responseHeaders;
};

const size_t kMaximumHeaderBytes = 256 * 1024;

class WebDownloads
{
public:
    static WebDownloads& Get()
    {
        static WebDownloads* downloads = new WebDownloads; // lives for the process
        return *downloads;
    }

    Mutex& GetMutex() { return m_Mutex; }

    bool Start(ConnectionDelegate* delegate, const std::string& url, const void* postData, int postLength,
               const WWWRequestOptions& options, const WWWHeaders& fields);
    void Pump();
    void Wait(int timeoutMilliseconds);
    size_t GetCount()
    {
        MutexLock lock(m_Mutex);
        return m_Connections.size();
    }

private:
    WebDownloads()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        m_Multi = curl_multi_init();
    }
    void Destroy(WebConnection* connection);
    static size_t ReceiveBody(char* bytes, size_t size, size_t count, void* user);
    static size_t ReceiveHeader(char* bytes, size_t size, size_t count, void* user);

    Mutex m_Mutex;
    CURLM* m_Multi;
    std::vector<WebConnection*> m_Connections;
};

void DeliverResponse(WebConnection* connection)
{
    if (connection->responseDelivered)
        return;
    connection->responseDelivered = true;
    if (connection->delegate->www != nullptr)
        connection->delegate->www->SetResponseHeaders(connection->responseHeaders);
    curl_off_t length = -1;
    if (curl_easy_getinfo(connection->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    connection->delegate->DidReceiveResponse(int64_t(length));
}

size_t WebDownloads::ReceiveBody(char* bytes, size_t size, size_t count, void* user)
{
    WebConnection* connection = static_cast<WebConnection*>(user);
    const size_t length = size * count;
    // Returning less than length makes curl end the transfer.
    if (connection->cancelled || connection->delegate->www == nullptr)
    {
        connection->cancelled = true;
        return 0;
    }
    DeliverResponse(connection);
    if (!connection->delegate->DidReceiveData(reinterpret_cast<const uint8_t*>(bytes), length))
    {
        connection->cancelled = true;
        return 0;
    }
    return length;
}

size_t WebDownloads::ReceiveHeader(char* bytes, size_t size, size_t count, void* user)
{
    WebConnection* connection = static_cast<WebConnection*>(user);
    const size_t length = size * count;
    if (length >= 5 && std::memcmp(bytes, "HTTP/", 5) == 0)
        connection->responseHeaders.clear();
    if (connection->responseHeaders.size() + length > kMaximumHeaderBytes)
        return 0; // ends the transfer with an error
    connection->responseHeaders.append(bytes, length);
    return length;
}

// A request header goes out only when its name is an HTTP token and its value
// holds no line break or zero byte: header maps come from script strings,
// which may come from feeds, and must not add lines or fields of their own.
bool IsHeaderTokenCharacter(char c)
{
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsSafeHeaderField(const std::string& name, const std::string& value)
{
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsHeaderTokenCharacter))
        return false;
    return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

bool WebDownloads::Start(ConnectionDelegate* delegate, const std::string& url, const void* postData,
                         int postLength, const WWWRequestOptions& options, const WWWHeaders& fields)
{
    WebConnection* connection = new WebConnection;
    CURL* easy = connection != nullptr ? curl_easy_init() : nullptr;
    if (easy == nullptr)
    {
        delete connection;
        return false;
    }
    connection->easy = easy;
    connection->delegate = delegate;
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, connection);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ReceiveBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, connection);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, ReceiveHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, connection);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, options.followRedirects ? 1L : 0L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 20L);
    // Files may be fetched directly (the cabinets load their sounds so), but
    // no redirect leads to one.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Credentials go only to the scheme, host and port they came with.
    curl_easy_setopt(easy, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (delegate->user[0] != '\0' || delegate->passwd[0] != '\0')
    {
        curl_easy_setopt(easy, CURLOPT_USERNAME, delegate->user);
        curl_easy_setopt(easy, CURLOPT_PASSWORD, delegate->passwd);
        // More than one method: the first request goes without credentials,
        // and they answer the server's challenge.
        curl_easy_setopt(easy, CURLOPT_HTTPAUTH, long(CURLAUTH_ANY));
    }
    const bool post = postData != nullptr && postLength > 0;
    if (post)
    {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(postLength));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postData);
        connection->headers = curl_slist_append(nullptr, FormatString("Content-Length: %d", postLength).c_str());
        // No "Expect: 100-continue" round trip.
        connection->headers = curl_slist_append(connection->headers, "Expect:");
    }
    else
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    if (post || options.headersOnGet)
    {
        for (const auto& field : fields)
        {
            if (!IsSafeHeaderField(field.first, field.second))
            {
                ErrorString(FormatString("WWW: header field '%s' left out (invalid name or line break)",
                                         field.first.c_str())
                                .c_str());
                continue;
            }
            // "name;" sends a field with an empty value.
            const std::string line =
                field.second.empty() ? field.first + ";" : field.first + ": " + field.second;
            connection->headers = curl_slist_append(connection->headers, line.c_str());
        }
        if (connection->headers != nullptr)
            curl_easy_setopt(easy, CURLOPT_HTTPHEADER, connection->headers);
    }

    MutexLock lock(m_Mutex);
    if (curl_multi_add_handle(m_Multi, easy) != CURLM_OK)
    {
        curl_slist_free_all(connection->headers);
        curl_easy_cleanup(easy);
        delete connection;
        return false;
    }
    delegate->Retain();
    m_Connections.push_back(connection);
    return true;
}

void WebDownloads::Destroy(WebConnection* connection)
{
    curl_multi_remove_handle(m_Multi, connection->easy);
    curl_easy_cleanup(connection->easy);
    curl_slist_free_all(connection->headers);
    connection->delegate->Release();
    m_Connections.erase(std::remove(m_Connections.begin(), m_Connections.end(), connection), m_Connections.end());
    delete connection;
}

void WebDownloads::Pump()
{
    MutexLock lock(m_Mutex);
    // Connections whose download is gone are cancelled.
    for (size_t i = m_Connections.size(); i-- > 0;)
        if (m_Connections[i]->delegate->www == nullptr)
            Destroy(m_Connections[i]);
    if (m_Connections.empty())
        return;
    int running = 0;
    curl_multi_perform(m_Multi, &running);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(m_Multi, &left))
    {
        if (message->msg != CURLMSG_DONE)
            continue;
        WebConnection* connection = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &connection);
        if (connection == nullptr)
            continue;
        ConnectionDelegate* delegate = connection->delegate;
        // A cancelled connection reports nothing more.
        if (!connection->cancelled && delegate->www != nullptr)
        {
            if (message->data.result == CURLE_OK)
            {
                DeliverResponse(connection);
                delegate->DidFinishLoading();
            }
            else
                delegate->DidFailWithError(curl_easy_strerror(message->data.result));
        }
        Destroy(connection);
    }
}

void WebDownloads::Wait(int timeoutMilliseconds)
{
    MutexLock lock(m_Mutex);
    curl_multi_poll(m_Multi, nullptr, 0, timeoutMilliseconds, nullptr);
}
} // namespace

bool IsAllowedDownloadScheme(const std::string& scheme)
{
    return scheme.empty() || scheme == "http" || scheme == "https" || scheme == "file";
}

void PumpWebDownloads()
{
    WebDownloads::Get().Pump();
}

void WaitForWebDownloads(int timeoutMilliseconds)
{
    WebDownloads::Get().Wait(timeoutMilliseconds);
}

size_t GetWebConnectionCount()
{
    return WebDownloads::Get().GetCount();
}

size_t GetMaximumDownloadSize()
{
    return s_MaximumDownloadSize;
}

void SetMaximumDownloadSize(size_t bytes)
{
    s_MaximumDownloadSize = bytes;
}

size_t GrowDownloadCapacity(size_t allocSize, size_t length, size_t expectedSize, size_t maximum)
{
    if (length > maximum || allocSize > maximum - length)
        return 0;
    if (expectedSize >= length + allocSize)
        return expectedSize <= maximum ? expectedSize : 0;
    const size_t half = allocSize / 2 + (allocSize & 1);
    if (allocSize > maximum - length - half)
        return length + allocSize <= maximum ? maximum : 0;
    return length + allocSize + half;
}

// ---------------------------------------------------------------------------
// ConnectionDelegate

ConnectionDelegate::ConnectionDelegate()
    : www(nullptr), finished(0), uploadFinished(0), aborted(0), eta(std::numeric_limits<double>::infinity()),
      estimated_size(0), alloc_size(2), startTime(PlatformGetTimeSinceStartup()),
      data(static_cast<uint8_t*>(std::calloc(2, 1))), size(0), error(nullptr), m_RefCount(1)
{
    user[0] = '\0';
    passwd[0] = '\0';
    if (data == nullptr)
        alloc_size = 0;
}

ConnectionDelegate::~ConnectionDelegate()
{
    std::free(data);
    std::free(error);
}

void ConnectionDelegate::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

bool ConnectionDelegate::ParseUserAndPassword(const char* url)
{
    const std::string text(url);
    size_t begin = 0;
    size_t end = 0;
    FindAuthority(text, begin, end);
    const size_t at = text.find('@', begin);
    if (at == std::string::npos || at >= end)
        return false;
    const std::string information = text.substr(begin, at - begin);
    const size_t colon = information.find(':');
    const std::string name = information.substr(0, colon);
    const std::string password = colon == std::string::npos ? std::string() : information.substr(colon + 1);
    std::snprintf(user, sizeof(user), "%s", name.c_str());
    std::snprintf(passwd, sizeof(passwd), "%s", password.c_str());
    return true;
}

void ConnectionDelegate::DidReceiveResponse(int64_t expectedLength)
{
    MutexLock lock(dataMutex);
    if (expectedLength > 0)
        estimated_size = size_t(expectedLength);
    uploadFinished = 1;
}

void ConnectionDelegate::Fail(const char* text)
{
    std::free(error);
    error = CopyText(text);
    {
        MutexLock lock(dataMutex);
        finished = 1;
    }
    // A stream made from the first bytes must learn that no more will come.
    if (www != nullptr)
        www->FeedDuzadWebStream(true);
}

bool ConnectionDelegate::DidReceiveData(const uint8_t* bytes, size_t length)
{
    if (bytes == nullptr || length == 0)
        return true;
    {
        MutexLock lock(dataMutex);
        if (length > alloc_size - size)
        {
            const size_t expected = www != nullptr ? www->GetExpectedSize() : estimated_size;
            const size_t capacity = GrowDownloadCapacity(alloc_size, length, expected, GetMaximumDownloadSize());
            uint8_t* grown = capacity != 0 ? static_cast<uint8_t*>(std::realloc(data, capacity)) : nullptr;
            if (grown == nullptr)
            {
                ErrorString(kOutOfMemory);
                Fail(kOutOfMemory);
                return false;
            }
            data = grown;
            alloc_size = capacity;
        }
        std::memcpy(data + size, bytes, length);
        size += length;
    }

    const size_t remaining = estimated_size > size ? estimated_size - size : 0;
    double elapsed = PlatformGetTimeSinceStartup() - startTime;
    if (elapsed < 0.1)
        elapsed = 0.1;
    eta = double(remaining) / (double(size) / elapsed);

    if (www != nullptr)
        www->FeedDuzadWebStream(false);
    return aborted == 0;
}

void ConnectionDelegate::DidFailWithError(const char* description)
{
    Fail(description);
}

void ConnectionDelegate::DidFinishLoading()
{
    {
        MutexLock lock(dataMutex);
        finished = 1;
    }
    if (www != nullptr)
        www->FeedDuzadWebStream(true);
}

float ConnectionDelegate::GetProgress() const
{
    if (estimated_size == 0)
        return 0.0f;
    // A server may send more than it announced.
    return std::min(1.0f, float(double(size) / double(estimated_size)));
}

// ---------------------------------------------------------------------------
// iPhoneWWW

WWW* WWW::Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers)
{
    return new iPhoneWWW(url, postData, postLength, headers);
}

WWW* WWW::Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                 const WWWRequestOptions& options)
{
    return new iPhoneWWW(url, postData, postLength, headers, options);
}

iPhoneWWW::iPhoneWWW(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                     const WWWRequestOptions& options)
    : m_Delegate(new ConnectionDelegate), m_Url(url != nullptr ? url : "")
{
    m_Delegate->www = this;
    if (m_Delegate->ParseUserAndPassword(m_Url.c_str()))
        m_Url = RemoveUserInformation(m_Url);
    const std::string scheme = SchemeOf(m_Url);
    if (!IsAllowedDownloadScheme(scheme))
    {
        const std::string text = "URL scheme not allowed: " + scheme;
        ErrorString(text.c_str());
        m_Delegate->error = CopyText(text.c_str());
        m_Delegate->finished = 1;
        return;
    }
    if (m_Delegate->data == nullptr ||
        !WebDownloads::Get().Start(m_Delegate, m_Url, postData, postLength, options, headers))
    {
        ErrorString(kOutOfMemory);
        std::free(m_Delegate->error);
        m_Delegate->error = CopyText(kOutOfMemory);
        m_Delegate->finished = 1;
    }
}

iPhoneWWW::~iPhoneWWW()
{
    {
        MutexLock lock(WebDownloads::Get().GetMutex());
        m_Delegate->www = nullptr;
    }
    m_Delegate->Release();
}

void iPhoneWWW::Retain()
{
    MutexLock lock(m_Counter.m_Mutex);
    ++m_Counter.m_Counter;
}

void iPhoneWWW::Release()
{
    bool last = false;
    {
        MutexLock lock(m_Counter.m_Mutex);
        last = --m_Counter.m_Counter <= 0;
    }
    if (last)
        delete this;
}

void iPhoneWWW::Cancel()
{
    if (!m_Delegate->finished)
        m_Delegate->aborted = 1;
}

bool iPhoneWWW::IsDone()
{
    if (DuzadWebStream* stream = GetDuzadWebStream())
        return stream->CanBeLoaded() || stream->IsFailed();
    return m_Delegate->finished != 0;
}

void iPhoneWWW::WaitForStream()
{
    if (DuzadWebStream* stream = GetDuzadWebStream())
        stream->WaitForThreadAndUpdate();
}

size_t iPhoneWWW::GetExpectedSize()
{
    if (m_Delegate->estimated_size != 0)
        return m_Delegate->estimated_size;
    if (DuzadWebStream* stream = GetDuzadWebStream())
        if (stream->IsHeaderParsed() && stream->GetCompleteFileSize() > 0)
            return size_t(stream->GetCompleteFileSize());
    return 0;
}
