#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace httptest {

// How the test server answers the next requests.
enum class Reply {
    Date,         // 200 with the chosen "date" header
    NotFound,     // 404 with the chosen "date" header
    NoDate,       // 200 without a "date" header
    GarbageDate,  // 200 with a "date" header that is no date
    Silent,       // takes the connection and the request, and never says a word
    HugeHeaders,  // 200 with more header bytes than anyone should accept
};

// A small HTTP server on 127.0.0.1, on a port of its own, for the length of a test. It answers
// every request the way it is told to at the time the request arrives.
class HttpTestServer {
public:
    HttpTestServer() {
        _listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (_listen < 0) throw std::runtime_error("test server: no socket");
        int yes = 1;
        ::setsockopt(_listen, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (::bind(_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(_listen, 16) != 0)
            throw std::runtime_error("test server: cannot listen on 127.0.0.1");
        socklen_t length = sizeof address;
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~HttpTestServer() {
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listen);
    }
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    int Port() const { return _port; }
    std::string Url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

    void SetReply(Reply reply) {
        std::lock_guard lock(_mutex);
        _reply = reply;
    }
    void SetDate(std::string date) {
        std::lock_guard lock(_mutex);
        _date = std::move(date);
        _reply = Reply::Date;
    }
    int Requests() const { return _requests.load(); }

    // An address on this machine where nothing listens: connections are refused at once.
    static std::string RefusedUrl() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        const int port = ntohs(address.sin_port);
        ::close(fd);
        return "http://127.0.0.1:" + std::to_string(port) + "/";
    }

private:
    void Serve() {
        while (!_stop) {
            pollfd waiting{_listen, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            const int client = ::accept(_listen, nullptr, nullptr);
            if (client < 0) continue;
            timeval limit{2, 0};
            ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            ++_requests;
            Reply reply;
            std::string date;
            {
                std::lock_guard lock(_mutex);
                reply = _reply;
                date = _date;
            }
            std::string answer;
            switch (reply) {
            case Reply::Date: answer = "HTTP/1.1 200 OK\r\nDate: " + date + "\r\n"; break;
            case Reply::NotFound: answer = "HTTP/1.1 404 Not Found\r\nDate: " + date + "\r\n"; break;
            case Reply::NoDate: answer = "HTTP/1.1 200 OK\r\n"; break;
            case Reply::GarbageDate: answer = "HTTP/1.1 200 OK\r\nDate: yesterday, around teatime\r\n"; break;
            case Reply::HugeHeaders:
                answer = "HTTP/1.1 200 OK\r\nDate: " + date + "\r\n";
                for (int i = 0; i < 2000; ++i) answer += "X-Padding-" + std::to_string(i) + ": " + std::string(40, 'x') + "\r\n";
                break;
            case Reply::Silent: _held.push_back(client); continue;
            }
            answer += "Content-Type: text/plain\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            std::size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t n = ::send(client, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<std::size_t>(n);
            }
            ::close(client);
        }
    }

    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::atomic<int> _requests{0};
    std::mutex _mutex;
    Reply _reply = Reply::Date;
    std::string _date = "Sun, 06 Nov 1994 08:49:37 GMT";
    std::vector<int> _held;  // silent connections, closed when the server stops
    std::thread _thread;
};

} // namespace httptest
