#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "request_framing.h"

namespace pizzeria_services {

// The routes and handlers: httplib's server, driven one complete request at a time instead of through its own
// listening loop.
class Router : public httplib::Server {
  public:
    // Parses the request in `stream`, runs its handler and writes the answer; false when nothing was written.
    bool Serve(httplib::Stream& stream, bool closeConnection, bool& connectionClosed) {
        return process_request(stream, closeConnection, connectionClosed, nullptr);
    }
};

struct FrontLimits {
    std::chrono::milliseconds idleTimeout{5000};     // between requests on a kept-alive connection
    // The grace of a request's headers and of its body; each byte that arrives extends it by 1/minBytesPerSecond,
    // so a request must keep up a rate rather than finish within one allowance.
    std::chrono::milliseconds headerTimeout{10000};
    std::chrono::milliseconds bodyTimeout{30000};
    std::size_t minBytesPerSecond = 1024;
    std::chrono::milliseconds writeTimeout{10000};   // for sending one answer
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    std::vector<std::string> unlimitedAddresses;  // reverse proxies: no per-address cap
    FramingLimits framing;
    std::size_t workerThreads = 4;
    std::size_t slowThreads = 2;
};

// Accepts connections and reads requests on one event thread; only requests that have fully arrived go to a
// worker. When every place is taken, a new connection takes the place of the one that has sent least (an idle
// one first, then the slowest sender), so that held connections cannot lock out new clients. Slow or idle clients therefore hold a socket and a buffer, never a thread, and each phase of a
// request has its own time limit. Requests that `isSlow` picks (password hashing) run on a pool of their own,
// so that a flood of them cannot delay the others.
class HttpFront {
  public:
    using IsSlow = std::function<bool(const std::string& path)>;
    using Log = std::function<void(const std::string&)>;

    HttpFront(Router& router, FrontLimits limits, IsSlow isSlow, Log log);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds and listens; 0 picks a free port. Returns the port, or -1 with `error` filled.
    int Bind(const std::string& address, int port, std::string& error);
    void Start();  // runs the event thread
    void Stop();   // closes every connection and waits for the threads

  private:
    struct Connection;
    void Loop();
    void Accept();
    void Receive(Connection& c);
    void Advance(Connection& c);  // frames what has arrived: dispatches, waits, or refuses
    void Dispatch(Connection& c, const RequestFrame& frame);
    void Work(Connection* c, std::size_t length, bool closeAfter);
    void Returned(Connection* c);
    void Close(int fd);
    void Linger(Connection& c);  // ends the connection once the client has read the answer
    void Expire(std::chrono::steady_clock::time_point now);
    bool Shed();  // closes the connection that has sent least; false when every one is busy
    void Watch(Connection& c);
    void WakeLoop();

    Router& router_;
    FrontLimits limits_;
    IsSlow isSlow_;
    Log log_;
    int listenFd_ = -1;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::atomic<bool> stopping_ = false;
    bool acceptPaused_ = false;  // out of descriptors: new connections wait in the backlog for a while
    std::thread loop_;
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::unique_ptr<httplib::ThreadPool> slowWorkers_;

    // Owned by the event thread; a connection handed to a worker is not touched by it until it comes back.
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    std::unordered_map<std::string, std::size_t> perAddress_;

    std::mutex returnedMutex_;
    std::vector<Connection*> returned_;
};

}  // namespace pizzeria_services
