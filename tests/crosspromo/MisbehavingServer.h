// A loopback server that answers HTTP requests badly, for what the ordinary
// loopback server cannot do: it stalls (reads the request and never answers),
// resets (reads the request and closes with a TCP reset) or streams an
// endless body behind a 100 MiB length, until the client gives up. One
// connection at a time; it stops when destroyed.
#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

class MisbehavingServer
{
public:
    enum Behaviour
    {
        kStall,
        kReset,
        kHugeBody,
    };

    explicit MisbehavingServer(Behaviour behaviour) : m_Behaviour(behaviour)
    {
        m_Listen = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_Listen < 0 || bind(m_Listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_Listen, 4) != 0 || getsockname(m_Listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        m_Port = ntohs(address.sin_port);
        m_Thread = std::thread([this] { Serve(); });
    }
    ~MisbehavingServer()
    {
        m_Stop = true;
        if (m_Thread.joinable())
            m_Thread.join();
        if (m_Listen >= 0)
            close(m_Listen);
    }
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    bool Started() const { return m_Port != 0; }
    std::string Url(const std::string& target) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Port) + target;
    }
    int Requests() const { return m_Requests; }

private:
    bool Readable(int fd, int milliseconds)
    {
        pollfd entry{fd, POLLIN, 0};
        return poll(&entry, 1, milliseconds) > 0;
    }

    void Serve()
    {
        while (!m_Stop)
        {
            if (!Readable(m_Listen, 50))
                continue;
            const int client = accept(m_Listen, nullptr, nullptr);
            if (client < 0)
                continue;
            // The request head, up to its blank line.
            std::string head;
            char buffer[4096];
            while (!m_Stop && head.find("\r\n\r\n") == std::string::npos && Readable(client, 50))
            {
                const ssize_t got = recv(client, buffer, sizeof buffer, 0);
                if (got <= 0)
                    break;
                head.append(buffer, size_t(got));
            }
            ++m_Requests;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        char buffer[4096];
        if (m_Behaviour == kStall)
        {
            // Hold the connection until the client closes it or the server
            // stops.
            while (!m_Stop)
                if (Readable(client, 50) && recv(client, buffer, sizeof buffer, 0) <= 0)
                    return;
        }
        else if (m_Behaviour == kReset)
        {
            const linger abort{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        else
        {
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\nConnection: close\r\n\r\n";
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            const std::string chunk(64 * 1024, ' ');
            size_t sent = 0;
            while (!m_Stop && sent < (size_t(100) << 20))
            {
                pollfd entry{client, POLLOUT, 0};
                if (poll(&entry, 1, 50) <= 0)
                    continue;
                if (entry.revents & (POLLERR | POLLHUP))
                    return;
                const ssize_t wrote = send(client, chunk.data(), chunk.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (wrote < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                    return;
                sent += wrote > 0 ? size_t(wrote) : 0;
            }
        }
    }

    Behaviour m_Behaviour;
    int m_Listen = -1;
    int m_Port = 0;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Requests{0};
    std::thread m_Thread;
};
