// Web downloads.
//
//   std::map<std::string, std::string> headers;
//   WWW* www = WWW::Create("http://host/file", nullptr, -1, headers);
//   www->Retain();                      // Create hands out a count of 0
//   every frame, on the main thread: PumpWebDownloads(); ... PlayerLoop
//   www->IsDone(), GetProgress(), GetError(), GetData()/GetSize()
//   www->Release();
//
// A download whose first bytes are a streamed-archive header is decoded while
// it arrives by a DuzadWebStream (GetDuzadWebStream); it is then done when the
// archive can be loaded or has failed. A coroutine waits for a download with
// WWW::CallWhenDone, polled once per frame by the delayed-call manager.
//
// Threads: everything but Retain and Release runs on the main thread; the
// transfers themselves are driven by PumpWebDownloads (see iPhoneWWW.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

class DuzadWebStream;
class AudioClip;
class Object;

typedef std::map<std::string, std::string> WWWHeaders;

// How a download is made; the defaults are those of Create without options.
struct WWWRequestOptions
{
    // Follows the server's redirects (to http and https only). Off, a
    // redirect's response is the download's result: its status line and
    // Location are in GetResponseHeaders.
    bool followRedirects = true;
    // Sends the headers with a GET too (a GET without options sends none).
    bool headersOnGet = false;
};

class WWW
{
public:
    // Resumes a coroutine with the behaviour it runs on, and frees its data.
    typedef void CoroutineResume(Object* behaviour, void* userData);
    typedef void CoroutineCleanup(void* userData);

    // Starts a download of url. A body (postData, postLength > 0) makes it a
    // POST with "Content-Length" and the headers; otherwise a GET without the
    // headers. The result has a count of 0: the caller retains it.
    static WWW* Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers);
    static WWW* Create(const char* url, const void* postData, int postLength, const WWWHeaders& headers,
                       const WWWRequestOptions& options);

    // Polls www once per frame and calls resume(behaviour, userData) once the
    // download is done (or gone); then cleanup(userData). Holds a reference to
    // the download meanwhile.
    static void CallWhenDone(WWW* www, CoroutineResume* resume, Object* behaviour, void* userData,
                             CoroutineCleanup* cleanup);

    WWW();
    virtual ~WWW();
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    virtual void Retain() = 0;
    // The release that takes the count to 0 or below deletes the download.
    virtual void Release() = 0;
    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() = 0;
    virtual size_t GetSize() = 0;
    virtual size_t GetPartialSize() = 0;
    // Estimated seconds left: +infinity before the first byte, 0 once finished.
    virtual double GetETA() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual bool IsDone() = 0;
    // Received over expected size, at most 1; 0 while the size is unknown.
    virtual float GetProgress() = 0;
    virtual float GetUploadProgress() = 0;
    // The error text, or null.
    virtual const char* GetError() = 0;
    virtual void IgnoredHook(int) {}
    virtual const char* GetUrl() = 0;
    // The final response's status line and header lines as received
    // (CRLF-separated); empty for file URLs and before the response.
    virtual std::string GetResponseHeaders() { return m_ResponseHeaders; }
    void SetResponseHeaders(const std::string& headers) { m_ResponseHeaders = headers; }
    virtual bool IsDownloadComplete() = 0;
    virtual void WaitForStream() = 0;
    virtual int GetSecurityPolicy() { return 1; }
    virtual int GetType() = 0;
    virtual DuzadWebStream* GetDuzadWebStream() { return m_DuzadWebStream; }
    virtual void SetThreadPriority(int priority);
    // The announced size, else the archive's file size once its header is
    // parsed, else 0.
    virtual size_t GetExpectedSize() = 0;

    // Hands the bytes received since the last call to the archive decoder,
    // making the decoder first when the bytes begin with a valid header.
    void FeedDuzadWebStream(bool downloadComplete);

    int GetThreadPriority() const { return m_ThreadPriority; }
    void SetAudioClip(AudioClip* clip) { m_AudioClip = clip; }
    AudioClip* GetAudioClip() const { return m_AudioClip; }

private:
    DuzadWebStream* m_DuzadWebStream;
    bool m_StreamChecked;
    size_t m_StreamBytesHanded;
    AudioClip* m_AudioClip;
    int m_ThreadPriority;
    std::string m_ResponseHeaders;
};
