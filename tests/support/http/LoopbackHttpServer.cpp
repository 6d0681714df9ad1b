/*
 * Runs a small HTTP responder on one background thread. Start or StartTls binds the socket and
 * launches Serve, which accepts a client at a time and passes it to Answer to read the request,
 * record it, pick a route and reply. The caller's thread and the serving thread share the request
 * list under m_Mutex; the stop flag and handshake counter are atomic. The route tables are read
 * without the lock, so they must be filled before the thread starts. Socket waits are cut into 20
 * ms polls so that the loops notice m_Stop soon.
 */
#include "tests/support/http/LoopbackHttpServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// False covers a timeout and a poll error alike. True can also mean a hangup, which the next read
// then reports.
bool WaitReadable(int fd, int milliseconds)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, milliseconds) > 0;
}

// A self-signed certificate for 127.0.0.1 on a new P-256 key, valid for a
// day, in a new server context; null on failure.
SSL_CTX* MakeSelfSignedContext()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    bool ok = key != nullptr && certificate != nullptr && context != nullptr;
    if (ok)
    {
        ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
        X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
        X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
        X509_set_pubkey(certificate, key);
        X509_NAME* name = X509_get_subject_name(certificate);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1,
                                   -1, 0);
        // Naming the subject as issuer and signing with its own key makes it self-signed. The
        // signature covers the fields above, so it comes last.
        X509_set_issuer_name(certificate, name);
        ok = X509_sign(certificate, key, EVP_sha256()) > 0 && SSL_CTX_use_certificate(context, certificate) == 1 &&
             SSL_CTX_use_PrivateKey(context, key) == 1;
    }
    // The context holds its own references once both are installed, so the local ones are dropped
    // on success and failure alike.
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (!ok)
    {
        SSL_CTX_free(context);
        return nullptr;
    }
    return context;
}

std::string Lower(std::string text)
{
    // The cast matters because tolower is undefined for negative char values.
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

const char* Reason(int status)
{
    switch (status)
    {
    case 200: return "OK";
    case 302: return "Found";
    case 401: return "Unauthorized";
    case 404: return "Not Found";
    default: return "Status";
    }
}
} // namespace

// One accepted connection, plain or TLS.
struct LoopbackHttpServer::Connection
{
    int fd = -1;
    SSL* tls = nullptr;

    // Zero means a plain peer closed; TLS folds its close and its errors into -1. Answer stops on
    // either.
    ssize_t Receive(char* buffer, size_t size)
    {
        if (tls == nullptr)
            return recv(fd, buffer, size, 0);
        const int got = SSL_read(tls, buffer, int(size));
        return got > 0 ? got : -1;
    }
    // SSL_read may decrypt a whole record and hand out part of it: a 10000-byte record read into
    // 4096 bytes leaves 5904 inside the SSL object, where polling the socket would not see them.
    bool Pending() const { return tls != nullptr && SSL_pending(tls) > 0; }
    // Loops because one call may take part of the data, and gives up quietly once the client is
    // gone. MSG_NOSIGNAL keeps a plain send to a closed peer from raising SIGPIPE.
    void SendAll(const char* data, size_t size)
    {
        while (size > 0)
        {
            const ssize_t sent = tls != nullptr ? SSL_write(tls, data, int(size)) : send(fd, data, size, MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            data += sent;
            size -= size_t(sent);
        }
    }
};

LoopbackHttpServer::LoopbackHttpServer(int maxRequests, double maxSeconds)
    : m_MaxRequests(maxRequests), m_MaxSeconds(maxSeconds)
{
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The thread uses the socket and the TLS context until it is joined, so both are released
    // after that.
    m_Stop = true;
    if (m_Thread.joinable())
        m_Thread.join();
    if (m_Listen >= 0)
        close(m_Listen);
    SSL_CTX_free(static_cast<SSL_CTX*>(m_Tls));
}

bool LoopbackHttpServer::Start()
{
    return Listen();
}

bool LoopbackHttpServer::StartTls()
{
    // Set before Listen, whose new thread reads m_Tls to choose between plain and TLS.
    m_Tls = MakeSelfSignedContext();
    return m_Tls != nullptr && Listen();
}

bool LoopbackHttpServer::Listen()
{
    m_Listen = socket(AF_INET, SOCK_STREAM, 0);
    if (m_Listen < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    if (bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(m_Listen, 8) != 0 ||
        getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return false;
    m_Port = ntohs(address.sin_port);
    // Started last, when the port and socket are set. Clients that connect before the thread runs
    // wait in the listen queue.
    m_Thread = std::thread([this] { Serve(); });
    return true;
}

std::string LoopbackHttpServer::Url(const std::string& target) const
{
    return std::string(m_Tls != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_Port) + target;
}

std::vector<HttpRequestRecord> LoopbackHttpServer::Requests()
{
    // Returns a copy, so the caller can inspect it while the server goes on recording.
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Requests;
}

void LoopbackHttpServer::Serve()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(m_MaxSeconds);
    while (!m_Stop && std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            // Counts recorded requests, so a failed handshake does not use up the limit.
            if (int(m_Requests.size()) >= m_MaxRequests)
                break;
        }
        if (!WaitReadable(m_Listen, 20))
            continue;
        Connection client;
        client.fd = accept(m_Listen, nullptr, nullptr);
        if (client.fd < 0)
            continue;
        if (m_Tls != nullptr)
        {
            // The handshake is bounded like the request's head (2 s).
            timeval timeout{2, 0};
            // Without these a silent client would block SSL_accept, and with it the serving thread
            // and the destructor's join.
            setsockopt(client.fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
            setsockopt(client.fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
            client.tls = SSL_new(static_cast<SSL_CTX*>(m_Tls));
            if (client.tls == nullptr || SSL_set_fd(client.tls, client.fd) != 1 || SSL_accept(client.tls) != 1)
            {
                ++m_FailedHandshakes;
                ERR_clear_error();
                SSL_free(client.tls);
                close(client.fd);
                continue;
            }
        }
        Answer(client);
        if (client.tls != nullptr)
        {
            // Sends the TLS closing alert before the socket goes, without waiting for the
            // client's.
            SSL_shutdown(client.tls);
            SSL_free(client.tls);
        }
        close(client.fd);
    }
}

// A client that closes early, or sends no full head in time, gets no answer and no record. If time
// runs out during the body, the request is recorded with what arrived.
void LoopbackHttpServer::Answer(Connection& client)
{
    // Read the head, then as much body as Content-Length says (2 s at most).
    std::string input;
    size_t headEnd = std::string::npos;
    size_t bodyLength = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    HttpRequestRecord request;
    while (std::chrono::steady_clock::now() < deadline && !m_Stop)
    {
        // The 4 is the blank-line marker: a head ending at 100 with a 5-byte body is complete at
        // 109 bytes.
        if (headEnd != std::string::npos && input.size() >= headEnd + 4 + bodyLength)
            break;
        if (!client.Pending() && !WaitReadable(client.fd, 20))
            continue;
        char buffer[4096];
        const ssize_t got = client.Receive(buffer, sizeof(buffer));
        if (got <= 0)
            return;
        input.append(buffer, size_t(got));
        // Searches all the input again, since the marker may be split between two reads.
        if (headEnd == std::string::npos && (headEnd = input.find("\r\n\r\n")) != std::string::npos)
        {
            size_t lineStart = 0;
            size_t lineEnd = input.find("\r\n");
            const std::string requestLine = input.substr(0, lineEnd);
            const size_t space1 = requestLine.find(' ');
            // For "GET /a?x=1 HTTP/1.1" the spaces are at 3 and 10, so the target is the 6
            // characters from 4, query included.
            const size_t space2 = requestLine.find(' ', space1 + 1);
            request.method = requestLine.substr(0, space1);
            request.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
            // The last header's line ends at headEnd, so the next start lies beyond it and the
            // loop stops.
            while ((lineStart = lineEnd + 2) < headEnd)
            {
                lineEnd = input.find("\r\n", lineStart);
                const std::string line = input.substr(lineStart, lineEnd - lineStart);
                const size_t colon = line.find(':');
                if (colon == std::string::npos)
                    continue;
                std::string value = line.substr(colon + 1);
                value.erase(0, value.find_first_not_of(' '));
                // A repeated header keeps its last value.
                request.headers[Lower(line.substr(0, colon))] = value;
            }
            if (request.Has("content-length"))
                bodyLength = size_t(std::stoul(request.Header("content-length")));
        }
    }
    if (headEnd == std::string::npos)
        return;
    request.body = input.substr(headEnd + 4, bodyLength);
    {
        // Recorded before the reply, so a client that has its answer finds its request in
        // Requests().
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Requests.push_back(request);
    }

    const std::string path = request.target.substr(0, request.target.find('?'));
    auto it = m_Routes.find(path);
    auto turn = m_InTurn.find(path);
    HttpRoute route;
    if (turn != m_InTurn.end() && !turn->second.empty())
    {
        // The count starts at 0: three routes answer as 0, 1, 2, 2 and so on. A request that is
        // then challenged with 401 also takes its turn.
        size_t& answered = m_InTurnAnswered[path];
        route = turn->second[std::min(answered, turn->second.size() - 1)];
        ++answered;
    }
    else if (it != m_Routes.end())
        route = it->second;
    else
        route.status = 404, route.body = "not found";
    std::string head;
    // The challenge replaces the route's status and body and undoes any early close, so it arrives
    // whole.
    if (route.requireBasicAuth && !request.Has("authorization"))
    {
        route.status = 401;
        route.body = "authorization required";
        route.location.clear();
        route.sendLength = true;
        route.closeAfter = size_t(-1);
        head += "WWW-Authenticate: Basic realm=\"loopback\"\r\n";
    }
    std::string response = "HTTP/1.1 " + std::to_string(route.status) + " " + Reason(route.status) + "\r\n" + head;
    if (!route.location.empty())
        response += "Location: " + route.location + "\r\n";
    if (!route.contentType.empty())
        response += "Content-Type: " + route.contentType + "\r\n";
    for (const std::string& line : route.headerLines)
        response += line + "\r\n";
    // Announces the full body even when closeAfter cuts it: with 1000 bytes and closeAfter 100 the
    // client is promised 1000 and gets 100.
    if (route.sendLength)
        response += "Content-Length: " + std::to_string(route.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    client.SendAll(response.data(), response.size());
    client.SendAll(route.body.data(), std::min(route.body.size(), route.closeAfter));
}
