// One catalogue or icon request: a download of the WWW library, polled on
// the main thread once per frame (PollCrossPromoTransfers, which the shell
// calls after it pumps the downloads).
//
// Only http and https addresses are requested, and the files of a feed
// folder: when the feed host is a folder's file address (the demo's), the
// addresses inside that folder. While the device has no network every
// request fails with kOfflineError. A request made without following
// redirects completes with a redirect's response as a success (its status
// and headers tell where it leads). A body that grows past the
// request's limit is cancelled and fails the request, and so does one that
// receives nothing for the stall time (kTimedOutError). The completion runs
// once, from the poll, never inside Start; Cancel (or destroying the
// request) guarantees it never runs.
#pragma once

#include "Runtime/Export/WWW/WWW.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// The catalogue's bodies are small; anything larger is not a catalogue.
constexpr size_t kMaxCatalogueBody = 1024 * 1024;

struct TransferResult
{
    bool ok = false;
    std::string body;    // when ok
    std::string error;   // otherwise
    int status = 0;      // the response's status code, 0 without a response
    std::string headers; // the response's status line and header lines
};

struct TransferOptions
{
    bool followRedirects = true;
    WWWHeaders headers; // sent with the request
};

class CatalogueTransfer
{
public:
    typedef std::function<void(const TransferResult&)> Completion;

    CatalogueTransfer() = default;
    ~CatalogueTransfer();
    CatalogueTransfer(const CatalogueTransfer&) = delete;
    CatalogueTransfer& operator=(const CatalogueTransfer&) = delete;

    // Cancels a running request, then starts one for url. False, with
    // nothing requested, when url is not an http or https address.
    bool Start(const std::string& url, size_t limit, Completion completion);
    bool Start(const std::string& url, size_t limit, const TransferOptions& options, Completion completion);
    void Cancel();
    bool IsRunning() const { return m_Download != nullptr || m_Offline; }

    // Checks the download: completes it when it is done or too large.
    void Poll();

private:
    WWW* m_Download = nullptr;
    bool m_Offline = false; // failed for want of a network; told by the next poll
    size_t m_Limit = 0;
    bool m_FollowRedirects = true;
    // The last time the body grew (or the request started), for the stall
    // time.
    size_t m_LastSize = 0;
    std::chrono::steady_clock::time_point m_LastProgress;
    Completion m_Completion;
};

extern const char kOfflineError[];
extern const char kTimedOutError[];

// Seconds a request may go without receiving a byte: 60 unless changed
// (tests shorten it).
void SetCatalogueStallSeconds(double seconds);

// What the log names of a request's address: its host and port, never the
// credentials, path or query (which may carry keys); "the feed folder" for
// a file address.
std::string AddressHost(const std::string& url);

// True for an address inside the feed folder (see above).
bool IsFeedFolderAddress(const std::string& url);

// Polls every running request once. Main thread, once per frame.
void PollCrossPromoTransfers();
// How many requests are running.
int GetRunningCrossPromoTransferCount();
