// A small HTTP/1.1 server on 127.0.0.1 for tests that download, plain or
// over TLS.
//
// It listens on an ephemeral port, answers one connection at a time from a
// table of routes (matched on the path without its query) and closes every
// connection after its response. It records each request, and stops by
// itself after maxRequests requests or maxSeconds, whichever comes first (or
// when destroyed). In TLS mode (StartTls) it serves a self-signed
// certificate for 127.0.0.1 that it generates when it starts, so a client
// that verifies certificates refuses it; a connection whose handshake fails
// records no request.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct HttpRoute
{
    int status = 200;
    std::string body;
    bool sendLength = true;          // else the body ends when the connection closes
    size_t closeAfter = size_t(-1);  // close after this many body bytes
    bool requireBasicAuth = false;   // 401 with a Basic challenge until Authorization is sent
    std::string location;            // sent with 3xx statuses
    std::string contentType;         // sent as Content-Type when not empty
    // Further header lines ("Name: value"), sent as they stand.
    std::vector<std::string> headerLines;
};

// A route with a status and a body, the other fields at their defaults.
inline HttpRoute Respond(int status, const std::string& body)
{
    HttpRoute route;
    route.status = status;
    route.body = body;
    return route;
}

struct HttpRequestRecord
{
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;

    bool Has(const std::string& name) const { return headers.count(name) != 0; }
    std::string Header(const std::string& name) const
    {
        auto it = headers.find(name);
        return it != headers.end() ? it->second : std::string();
    }
};

class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(int maxRequests = 16, double maxSeconds = 20.0);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    // Routes are set before Start.
    void Route(const std::string& path, const HttpRoute& route) { m_Routes[path] = route; }
    // A route that answers its requests with the routes in turn, the last
    // one from then on.
    void RouteInTurn(const std::string& path, const std::vector<HttpRoute>& routes) { m_InTurn[path] = routes; }
    bool Start();
    // TLS mode; false when the certificate cannot be made or the port bound.
    bool StartTls();
    int Port() const { return m_Port; }
    // http://127.0.0.1:<port><target>, https:// in TLS mode.
    std::string Url(const std::string& target) const;
    std::vector<HttpRequestRecord> Requests();
    // TLS handshakes that failed (the client refused the certificate).
    int FailedHandshakes() const { return m_FailedHandshakes; }

private:
    struct Connection;
    bool Listen();
    void Serve();
    void Answer(Connection& client);

    std::map<std::string, HttpRoute> m_Routes;
    std::map<std::string, std::vector<HttpRoute>> m_InTurn;
    std::map<std::string, size_t> m_InTurnAnswered;
    int m_MaxRequests;
    double m_MaxSeconds;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_FailedHandshakes{0};
    void* m_Tls = nullptr; // the server's SSL_CTX in TLS mode
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::vector<HttpRequestRecord> m_Requests;
};
