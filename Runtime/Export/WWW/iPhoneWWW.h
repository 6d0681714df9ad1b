// The platform download behind WWW: libcurl's multi interface, driven from
// the main thread.
//
// PumpWebDownloads runs the transfers and delivers every connection callback
// on the calling thread; the shell calls it once per frame from its frame
// entry, before PlayerLoop. The connection's delegate accumulates the response
// in memory; it may outlive its download, and a connection whose download is
// gone is cancelled at the next pump.
//
// Credentials in a URL ("scheme://user:password@host/...") are removed from
// the request and answer an authentication challenge of that same scheme,
// host and port only; they never follow a redirect elsewhere. Server
// certificates are always verified. Nothing is cached.
#pragma once

#include "Runtime/Export/WWW/WWW.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class iPhoneWWW;

// Downloads fetch http, https and file URLs (and URLs without a scheme, which
// curl reads as http); any other scheme makes a download that is done at once
// with the error "URL scheme not allowed: <scheme>". Redirects lead to http
// and https only.
bool IsAllowedDownloadScheme(const std::string& lowerCaseScheme);

// Runs the transfers once and delivers their callbacks (main thread).
void PumpWebDownloads();
// Waits up to timeoutMilliseconds for network activity of any transfer.
void WaitForWebDownloads(int timeoutMilliseconds);
// Transfers in flight, orphaned ones included.
size_t GetWebConnectionCount();

// The most bytes one download may hold; larger responses fail like a failed
// allocation. 1 GiB unless changed (for tests).
size_t GetMaximumDownloadSize();
void SetMaximumDownloadSize(size_t bytes);

// The capacity the response buffer grows to when length more bytes do not fit
// into allocSize: the expected size when it has room for them, else
// length + 1.5 x allocSize. 0 when that would pass maximum or overflow.
size_t GrowDownloadCapacity(size_t allocSize, size_t length, size_t expectedSize, size_t maximum);

// Accumulates one response. Its callbacks run on the main thread.
class ConnectionDelegate
{
public:
    ConnectionDelegate();
    void Retain() { m_RefCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();

    // Takes user and password from the authority of url (the text between
    // "://" and the first "/", "?" or "#"); false when it holds no "@".
    bool ParseUserAndPassword(const char* url);

    void DidReceiveResponse(int64_t expectedLength);
    // False when the connection must be cancelled (out of memory or aborted).
    bool DidReceiveData(const uint8_t* bytes, size_t length);
    void DidFailWithError(const char* description);
    void DidFinishLoading();

    float GetProgress() const;
    double GetETA() const { return finished ? 0.0 : eta; }

    iPhoneWWW* www; // cleared when the download is destroyed (under the pump's lock)
    char finished;
    char uploadFinished;
    char aborted;
    char user[256];
    char passwd[256];
    double eta;
    size_t estimated_size;
    size_t alloc_size;
    double startTime;
    uint8_t* data;
    size_t size;
    char* error;
    // Guards data, size, alloc_size, estimated_size and finished: readers on
    // other threads (the audio kit's stream thread reading a downloaded clip)
    // take it through iPhoneWWW::LockPartialData while the pump appends.
    Mutex dataMutex;

private:
    ~ConnectionDelegate();
    void Fail(const char* text);
    std::atomic<int> m_RefCount;
};

class iPhoneWWW : public WWW
{
public:
    iPhoneWWW(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
              const WWWRequestOptions& options = WWWRequestOptions());
    ~iPhoneWWW() override;

    void Retain() override;
    void Release() override;
    const uint8_t* GetData() override { return m_Delegate->data; }
    const uint8_t* GetPartialData() override { return m_Delegate->data; }
    size_t GetSize() override { return m_Delegate->size; }
    size_t GetPartialSize() override { return m_Delegate->size; }
    double GetETA() override { return m_Delegate->GetETA(); }
    void LockPartialData() override { m_Delegate->dataMutex.Lock(); }
    void UnlockPartialData() override { m_Delegate->dataMutex.Unlock(); }
    void Cancel() override;
    bool IsDone() override;
    float GetProgress() override { return m_Delegate->GetProgress(); }
    float GetUploadProgress() override { return m_Delegate->uploadFinished ? 1.0f : 0.0f; }
    const char* GetError() override { return m_Delegate->error; }
    const char* GetUrl() override { return m_Url.c_str(); }
    bool IsDownloadComplete() override { return m_Delegate->finished != 0; }
    void WaitForStream() override;
    int GetType() override { return 1; }
    size_t GetExpectedSize() override;

    ConnectionDelegate* GetDelegate() const { return m_Delegate; }

private:
    struct RefCounter
    {
        int m_Counter = 0;
        Mutex m_Mutex;
    };

    ConnectionDelegate* m_Delegate;
    std::string m_Url;
    RefCounter m_Counter;
};
