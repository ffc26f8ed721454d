/*
 * Answers connections one at a time from a background thread, on a loopback port the system picks,
 * so a test can feed a client exactly the bytes it chose. The constructor binds, listens and reads
 * the port back before it starts the thread, so BaseUrl is valid as soon as the object exists. The
 * destructor sets the atomic stop_, which the thread looks at between short polls, and joins the
 * thread before it closes the listening socket.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace pizzeria::test {

// A loopback server that answers every request with one fixed reply, or never answers (hang), for the cases a
// real server will not produce: bodies that are not JSON, huge bodies, a server that hangs.
class CannedHttpServer {
public:
    explicit CannedHttpServer(std::string reply, bool hang = false) : reply_(std::move(reply)), hang_(hang) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        // The port stays 0, which asks for any free one; getsockname below tells which it became.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(fd_, 8);
        socklen_t len = sizeof addr;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~CannedHttpServer() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    static std::string Reply(int status, const std::string& body, const std::string& type = "application/json") {
        return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: " + type +
               "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
    std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    // Polls in slices of 20 ms, so stop_ is noticed soon after it is set. False means the server
    // is stopping; a peer that closed also counts as readable and shows as a read of 0.
    bool WaitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Serve() {
        while (WaitReadable(fd_)) {
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos && WaitReadable(c)) {
                ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0) break;
                request.append(buf, size_t(n));
            }
            if (hang_) {
                while (!stop_) WaitReadable(c) && read(c, buf, sizeof buf) > 0;
            } else {
                size_t sent = 0;
                while (sent < reply_.size()) {
                    // A large reply may go out in parts. MSG_NOSIGNAL turns a client that hung up
                    // into an error here, not a signal that ends the test process.
                    ssize_t n = send(c, reply_.data() + sent, reply_.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0) break;
                    sent += size_t(n);
                }
            }
            close(c);
        }
    }
    std::string reply_;
    bool hang_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pizzeria::test
