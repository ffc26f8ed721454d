/*
 * Accepts TCP connections, gathers whole HTTP requests in memory and passes each to a worker
 * thread that runs the router and sends the answer. While running, one event thread owns the
 * connection table and the per-address counts. A connection moves from Idle through Headers and
 * Body to Busy, when its worker alone may touch it; the worker puts it on returned_ and wakes the
 * event thread, which goes on with the next buffered request or drains and closes. Bind must
 * succeed before Start, and Stop ends the loop before the workers. Timeouts and shedding judge a
 * connection by the age of its phase and the bytes it brought.
 */
#include "http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "api_error.h"

namespace pizzeria_services {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kReadChunk = 16 * 1024;
// Longest sleep of the event loop and the least time between two expiry checks, so a timeout may
// be noticed a little over one tick late.
constexpr auto kTick = std::chrono::milliseconds(100);
constexpr auto kLinger = std::chrono::milliseconds(2000);

// The text is compared with unlimitedAddresses and is the key of the per-address count, so that
// list must be spelled as inet_ntop prints addresses. Another address family gives an empty text
// and leaves port alone.
std::string AddressText(const sockaddr_storage& address, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        port = ntohs(v6.sin6_port);
    }
    return text;
}

// Sends all of `data` within `timeout`; false when the peer stopped reading or went away.
bool SendAll(int fd, std::string_view data, std::chrono::milliseconds timeout) {
    // One deadline covers the whole text, so a peer that reads a few bytes at a time cannot
    // stretch it. A timeout of 0 sends what the socket takes at once and gives up as soon as it
    // would block, which suits the event thread.
    auto deadline = Clock::now() + timeout;
    while (!data.empty()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE would
        // by default end the process.
        ssize_t sent = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0 && errno != EINTR) return false;
            continue;
        }
        return false;
    }
    return true;
}

const char* ReasonPhrase(int status) {
    switch (status) {
        case 400:
            return "Bad Request";
        case 408:
            return "Request Timeout";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        default:
            return "Error";
    }
}

// An answer the event thread writes itself, for requests that never reach a handler; it always closes.
std::string Canned(int status, const std::string& reason) {
    ApiError error = status == 413   ? ApiError(413, "BodyTooLarge", 1068, reason)
                     : status == 429 ? errors::TooManyRequests(1)
                                     : ApiError(status, StatusText(status), 1071, reason);
    std::string body = error.Envelope().dump();
    std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + ReasonPhrase(status) +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n";
    if (error.retryAfterSeconds())
        head += "Retry-After: " + std::to_string(*error.retryAfterSeconds()) + "\r\n";
    return head + "\r\n" + body;
}

const char* RefusalReason(int status) {
    switch (status) {
        case 408:
            return "The request did not arrive in time";
        case 413:
            return "The request body is too large";
        case 431:
            return "The request headers are too large";
        case 501:
            return "Only chunked transfer coding is supported";
        default:
            return "The request could not be read";
    }
}

// The request as it arrived, for httplib to parse; the answer is gathered and sent in one piece.
class BufferedStream : public httplib::Stream {
  public:
    // Keeps a view of the request and a reference to the address, so both must stay unchanged
    // while the stream is in use. Work erases the request from the buffer only after its last use
    // of the stream.
    BufferedStream(std::string_view request, int fd, const std::string& ip, int port)
        : request_(request), fd_(fd), ip_(ip), port_(port) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        // Reading exactly to the end is normal; asking again after that counts as an overrun. For
        // a framed length of 120, the read that begins at 120 sets the flag and returns 0, the end
        // of input.
        if (read_ == request_.size() && size > 0) overran_ = true;
        std::size_t n = std::min(size, request_.size() - read_);
        std::memcpy(ptr, request_.data() + read_, n);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        return static_cast<ssize_t>(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = ip_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        ip = AddressText(address, port);
    }
    socket_t socket() const override { return fd_; }

    bool ReadAll() const { return read_ == request_.size(); }
    // The parser looked for more than the framed request: it read the request differently.
    bool Overran() const { return overran_; }
    const std::string& Out() const { return out_; }
    bool AnswerCloses() const {
        // The cut keeps the line break of the last header, so that header can match too, and
        // leaves out the body, where the same words would mean nothing.
        std::string_view head = std::string_view(out_).substr(0, out_.find("\r\n\r\n") + 2);
        return head.find("\r\nConnection: close\r\n") != std::string_view::npos;
    }

  private:
    std::string_view request_;
    std::size_t read_ = 0;
    bool overran_ = false;
    int fd_;
    const std::string& ip_;
    int port_;
    std::string out_;
};

}  // namespace

// Belongs to connections_, but a worker holds a plain pointer to it while it is Busy, so a Busy
// connection must not be removed from the table. The buffer may hold more than one request when a
// client sends several without waiting.
struct HttpFront::Connection {
    enum class Phase { Idle, Headers, Body, Busy, Draining };
    int fd = -1;
    std::string address;
    int port = 0;
    bool limited = true;  // counted against the per-address cap
    std::string buffer;
    Phase phase = Phase::Idle;
    Clock::time_point phaseStart = Clock::now();
    std::size_t phaseBytes = 0;  // received since the phase began
    bool continueSent = false;
    bool closeAfter = false;
    // The client has stopped sending or the connection broke. A complete request already in the
    // buffer is still answered, and then the connection closes.
    bool peerClosed = false;
};

HttpFront::HttpFront(Router& router, FrontLimits limits, IsSlow isSlow, Log log)
    : router_(router), limits_(std::move(limits)), isSlow_(std::move(isSlow)), log_(std::move(log)) {}

HttpFront::~HttpFront() {
    Stop();
    // Stop closes the socket and sets it to -1 when the loop was running; this covers a Bind
    // without a Start.
    if (listenFd_ >= 0) close(listenFd_);
}

// Returns the port in use, read back from the socket, so that port 0 lets the system choose one;
// -1 with error filled on failure.
int HttpFront::Bind(const std::string& address, int port, std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE;
    addrinfo* found = nullptr;
    std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0 || !found) {
        error = "cannot resolve " + address;
        return -1;
    }
    // A name may resolve to several addresses; the first one that can be bound and listened on is
    // kept and the rest are not tried.
    for (addrinfo* ai = found; ai; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        // SO_REUSEADDR only: SO_REUSEPORT would let another program share (and steal from) our port.
        int yes = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (bind(fd, ai->ai_addr, ai->ai_addrlen) == 0 && listen(fd, SOMAXCONN) == 0) {
            listenFd_ = fd;
            break;
        }
        close(fd);
    }
    freeaddrinfo(found);
    if (listenFd_ < 0) {
        error = "cannot listen on " + address + ":" + std::to_string(port) + ": " + std::strerror(errno);
        return -1;
    }
    sockaddr_storage bound{};
    socklen_t size = sizeof bound;
    getsockname(listenFd_, reinterpret_cast<sockaddr*>(&bound), &size);
    int boundPort = 0;
    AddressText(bound, boundPort);
    return boundPort;
}

// The thread starts last because the loop uses the descriptors and both pools from its first
// round. A configured thread count of 0 still gives one worker.
void HttpFront::Start() {
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = listenFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev);
    ev.data.fd = wakeFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    workers_ = std::make_unique<httplib::ThreadPool>(std::max<std::size_t>(1, limits_.workerThreads));
    slowWorkers_ = std::make_unique<httplib::ThreadPool>(std::max<std::size_t>(1, limits_.slowThreads));
    loop_ = std::thread([this] { Loop(); });
}

void HttpFront::Stop() {
    // Makes a second call, or a call without Start, do nothing.
    if (!loop_.joinable()) return;
    stopping_ = true;
    WakeLoop();
    // The loop ends first so that no new request reaches the pools. The workers come next, since a
    // finishing one still uses its connection's socket and wakeFd_. Only then may the descriptors
    // be closed.
    loop_.join();
    // Requests already handed over finish; their connections then close with the rest.
    workers_->shutdown();
    slowWorkers_->shutdown();
    for (auto& [fd, connection] : connections_) close(fd);
    connections_.clear();
    perAddress_.clear();
    close(epollFd_);
    close(wakeFd_);
    close(listenFd_);
    listenFd_ = epollFd_ = wakeFd_ = -1;
}

void HttpFront::WakeLoop() {
    // The eventfd adds up its writes, so several wakes may be read as one; the loop therefore
    // takes the whole returned_ list each time. A failed write needs no handling, as a full
    // counter is already readable.
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t ignored = write(wakeFd_, &one, sizeof one);
}

void HttpFront::Loop() {
    epoll_event events[256];
    auto nextExpiry = Clock::now() + kTick;
    while (!stopping_) {
        int count = epoll_wait(epollFd_, events, 256, static_cast<int>(kTick.count()));
        for (int i = 0; i < count && !stopping_; ++i) {
            int fd = events[i].data.fd;
            if (fd == listenFd_) {
                Accept();
            } else if (fd == wakeFd_) {
                std::uint64_t value = 0;
                // Clear the counter before taking the list: a connection returned after the swap
                // then causes a new wake. The swap keeps the lock short, so workers do not wait
                // while Returned runs.
                [[maybe_unused]] ssize_t ignored = read(wakeFd_, &value, sizeof value);
                std::vector<Connection*> back;
                {
                    std::lock_guard<std::mutex> lock(returnedMutex_);
                    back.swap(returned_);
                }
                for (Connection* c : back) Returned(c);
            } else {
                // An earlier event of the same batch may have closed this descriptor, and a new
                // connection may have taken its number. The lookup covers the first case; in the
                // second the read finds nothing yet and the socket is watched again.
                auto found = connections_.find(fd);
                if (found != connections_.end() && found->second->phase != Connection::Phase::Busy)
                    Receive(*found->second);
            }
        }
        auto now = Clock::now();
        if (now >= nextExpiry) {
            // Try the listening socket again on each tick; if descriptors are still short, Accept
            // takes it out once more.
            if (acceptPaused_) {
                epoll_event ev{};
                ev.events = EPOLLIN;
                ev.data.fd = listenFd_;
                epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &ev);
                acceptPaused_ = false;
            }
            Expire(now);
            nextExpiry = now + kTick;
        }
    }
}

void HttpFront::Accept() {
    for (;;) {
        sockaddr_storage peer{};
        socklen_t size = sizeof peer;
        int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                // The listening socket stays readable: stop watching it until the next tick, or the loop
                // spins.
                epoll_ctl(epollFd_, EPOLL_CTL_DEL, listenFd_, nullptr);
                acceptPaused_ = true;
                if (log_) log_("- - out of descriptors: new connections wait");
            }
            return;  // EAGAIN, or the rest wait in the backlog
        }
        auto c = std::make_unique<Connection>();
        c->fd = fd;
        c->address = AddressText(peer, c->port);
        // Addresses on the list escape the per-address cap but still count toward maxConnections.
        c->limited = std::find(limits_.unlimitedAddresses.begin(), limits_.unlimitedAddresses.end(),
                               c->address) == limits_.unlimitedAddresses.end();
        auto fromThere = perAddress_.find(c->address);
        std::size_t already = fromThere == perAddress_.end() ? 0 : fromThere->second;
        bool full = connections_.size() >= limits_.maxConnections;
        // A full table makes room by shedding one connection, but not for a newcomer whose address
        // is over its own cap: it would be refused anyway, and another client would lose its place
        // for nothing.
        if (full && !(c->limited && already >= limits_.maxConnectionsPerAddress)) full = !Shed();
        if (full || (c->limited && already >= limits_.maxConnectionsPerAddress)) {
            SendAll(fd, Canned(429, "Too many connections"), std::chrono::milliseconds(0));
            close(fd);
            if (log_) log_("- - 429 (connection limit for " + c->address + ")");
            continue;
        }
        if (c->limited) ++perAddress_[c->address];
        int yes = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);  // answers are small: send them at once
        epoll_event ev{};
        // EPOLLONESHOT silences the socket after one event until Watch arms it again. This keeps
        // the event thread off a connection that a worker holds.
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
        ev.data.fd = fd;
        epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev);
        connections_.emplace(fd, std::move(c));
    }
}

// Arms the socket for one more event. Input that arrived while it was silent is reported at once,
// so nothing is missed. Each path that keeps a connection waiting for input must end here, or it
// would hear nothing until it expires.
void HttpFront::Watch(Connection& c) {
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    ev.data.fd = c.fd;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, c.fd, &ev);
}

void HttpFront::Receive(Connection& c) {
    if (c.phase == Connection::Phase::Draining) {
        char sink[kReadChunk];
        for (;;) {
            ssize_t got = recv(c.fd, sink, sizeof sink, 0);
            if (got > 0) continue;
            if (got < 0 && errno == EINTR) continue;
            // Everything sent so far is discarded; the end of the stream or an error closes the
            // connection below, and a client that does neither is closed by Expire.
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Watch(c);
            return Close(c.fd);
        }
    }
    // Read no further than one whole request beyond what is buffered; the rest waits in the socket.
    const std::size_t cap = limits_.framing.maxHeaderBytes + limits_.framing.maxBodyBytes +
                            limits_.framing.maxChunkOverheadBytes + kReadChunk;
    char chunk[kReadChunk];
    // The size is tested before each read, so the buffer may pass the cap by less than one chunk.
    while (c.buffer.size() < cap) {
        ssize_t got = recv(c.fd, chunk, sizeof chunk, 0);
        if (got > 0) {
            c.buffer.append(chunk, static_cast<std::size_t>(got));
            c.phaseBytes += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        c.peerClosed = true;  // end of stream or a reset
        break;
    }
    // A client may finish sending and still wait for its answer, so the end of its stream closes
    // the connection at once only when nothing is buffered.
    if (c.peerClosed && c.buffer.empty()) return Close(c.fd);
    Advance(c);
}

// Chooses the next step from the buffer alone: wait, refuse, dispatch or close. It runs after each
// read and again after each answer, because a second request may already be buffered and no socket
// event would announce it. It may close the connection, so callers must not touch c afterwards.
void HttpFront::Advance(Connection& c) {
    // Line breaks before a request are skipped: "\r\nGET /" becomes "GET /". A buffer of nothing
    // but line breaks counts as empty and leaves the connection Idle.
    std::size_t blank = c.buffer.find_first_not_of("\r\n");
    c.buffer.erase(0, blank == std::string::npos ? c.buffer.size() : blank);
    auto now = Clock::now();
    if (c.buffer.empty()) {
        if (c.peerClosed) return Close(c.fd);
        // An idle connection keeps its start time, so stray line breaks do not renew its timeout.
        if (c.phase != Connection::Phase::Idle) {
            c.phase = Connection::Phase::Idle;
            c.phaseStart = now;
            c.phaseBytes = 0;
        }
        return Watch(c);
    }
    RequestFrame frame = FrameRequest(c.buffer, limits_.framing);
    if (frame.state == RequestFrame::State::Refused) {
        // The wait is short because it holds up the event thread and with it the other
        // connections.
        SendAll(c.fd, Canned(frame.status, RefusalReason(frame.status)), std::chrono::milliseconds(100));
        if (log_) log_("- " + (frame.path.empty() ? "-" : frame.path) + " " + std::to_string(frame.status));
        return Linger(c);
    }
    if (frame.expectAt != std::string::npos) {
        // The body is read here, before the handler runs: answer the client's wait for a go-ahead now, and
        // hide the header from the handler so that it does not answer a second time.
        c.buffer.replace(frame.expectAt, 6, "X-Seen");
        // The go-ahead is sent once per request, and only while the body is still awaited: when it
        // has already arrived, the client is not waiting.
        if (!c.continueSent && frame.state == RequestFrame::State::NeedMore && !frame.bodyOmitted) {
            SendAll(c.fd, "HTTP/1.1 100 Continue\r\n\r\n", std::chrono::milliseconds(100));
            c.continueSent = true;
        }
    }
    if (frame.state == RequestFrame::State::Complete) return Dispatch(c, frame);
    if (c.peerClosed) return Close(c.fd);  // it can never complete
    Connection::Phase phase = frame.headersComplete ? Connection::Phase::Body : Connection::Phase::Headers;
    // The clock starts again only when the phase changes, so a slow trickle does not renew its own
    // timeout. With headers ending at 300 and 1000 bytes buffered, the body starts with 700 bytes
    // to its credit.
    if (c.phase != phase) {
        // What arrived with the headers' end counts for the body.
        if (phase == Connection::Phase::Body) c.phaseBytes = c.buffer.size() - frame.headerEnd;
        c.phase = phase;
        c.phaseStart = now;
    }
    Watch(c);
}

void HttpFront::Dispatch(Connection& c, const RequestFrame& frame) {
    // Set the connection up before enqueue, because the worker may start at once and owns it from
    // then on.
    c.phase = Connection::Phase::Busy;
    c.continueSent = false;
    Connection* raw = &c;
    // Copied because frame lives in the caller and is gone when the worker runs.
    std::size_t length = frame.length;
    bool closeAfter = frame.bodyOmitted || c.peerClosed;
    // Slow paths have their own pool, so that they cannot take up the workers that serve the
    // others.
    httplib::ThreadPool& pool = isSlow_ && isSlow_(frame.path) ? *slowWorkers_ : *workers_;
    pool.enqueue([this, raw, length, closeAfter] { Work(raw, length, closeAfter); });
}

void HttpFront::Work(Connection* c, std::size_t length, bool closeAfter) {
    BufferedStream stream(std::string_view(c->buffer).substr(0, length), c->fd, c->address, c->port);
    bool closed = false;
    bool answered = router_.Serve(stream, closeAfter, closed);
    // An empty answer counts as not sent, which closes the connection. Waiting up to writeTimeout
    // is acceptable here, since it holds only this worker.
    bool sent = !stream.Out().empty() && SendAll(c->fd, stream.Out(), limits_.writeTimeout);
    // A request whose body the handler left unread was refused: the connection ends with it.
    c->closeAfter = closeAfter || closed || !answered || !sent || !stream.ReadAll() || stream.Overran() ||
                    stream.AnswerCloses();
    // Drops just the served request; the bytes behind it begin the next one. The stream's view of
    // the buffer is no longer valid after this.
    c->buffer.erase(0, length);
    {
        std::lock_guard<std::mutex> lock(returnedMutex_);
        // Once the lock is released the event thread may take the connection and close it, so c
        // must not be used after the push.
        returned_.push_back(c);
    }
    WakeLoop();
}

void HttpFront::Returned(Connection* c) {
    if (c->closeAfter) return Linger(*c);
    // The idle time starts now, so the time spent in the handler counts against no timeout.
    c->phase = Connection::Phase::Idle;
    c->phaseStart = Clock::now();
    c->phaseBytes = 0;
    Advance(*c);
}

// Frees the Connection, so a reference to it is invalid after the call. It must not be used on a
// Busy connection, whose worker still holds the pointer.
void HttpFront::Close(int fd) {
    auto found = connections_.find(fd);
    if (found == connections_.end()) return;
    if (found->second->limited) {
        auto count = perAddress_.find(found->second->address);
        // A count that reaches 0 is removed, so the map holds no more addresses than there are
        // limited connections.
        if (count != perAddress_.end() && --count->second == 0) perAddress_.erase(count);
    }
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    connections_.erase(found);
}

// Closing a socket that still holds unread input resets the connection, and the reset can destroy the answer
// before the client reads it: stop sending, discard what still comes for a moment, then close.
void HttpFront::Linger(Connection& c) {
    // Ends only the sending side: the answer already queued still goes out, followed by the end of
    // the stream. The connection keeps its place in the table and in the counts until Close.
    shutdown(c.fd, SHUT_WR);
    c.buffer.clear();
    c.buffer.shrink_to_fit();
    c.phase = Connection::Phase::Draining;
    c.phaseStart = Clock::now();
    Watch(c);
}

// Makes room by closing the connection with the lowest rate; false when each one is Busy or
// Draining.
bool HttpFront::Shed() {
    auto now = Clock::now();
    Connection* victim = nullptr;
    // Bytes a second since the phase began; an idle connection counts as sending nothing, the longest idle
    // first. A phase younger than a second (a new connection, a body just begun) has not had the time to
    // show its rate: it goes last.
    double victimRate = 0;
    for (auto& [fd, c] : connections_) {
        if (c->phase == Connection::Phase::Busy || c->phase == Connection::Phase::Draining) continue;
        double seconds = std::max(0.001, std::chrono::duration<double>(now - c->phaseStart).count());
        // Idle for 30 seconds gives -30, idle for 5 gives -5, and 2000 bytes in 4 seconds give
        // 500, so the first of these goes. A phase under one second gets 1e18 and is picked only
        // when there is nothing older.
        double rate = seconds < 1.0                       ? 1e18
                      : c->phase == Connection::Phase::Idle ? -seconds
                                                            : static_cast<double>(c->phaseBytes) / seconds;
        if (!victim || rate < victimRate) {
            victim = c.get();
            victimRate = rate;
        }
    }
    if (!victim) return false;
    if (log_) log_("- - 503 (shed a slow connection from " + victim->address + ")");
    // An idle client has no request waiting, so it is closed without an answer.
    if (victim->phase != Connection::Phase::Idle)
        SendAll(victim->fd, Canned(503, "The server is busy"), std::chrono::milliseconds(0));
    Close(victim->fd);
    return true;
}

void HttpFront::Expire(Clock::time_point now) {
    // Gathered first and handled afterwards, because Close erases from the map that this loop
    // walks.
    std::vector<int> expired;
    for (auto& [fd, c] : connections_) {
        std::chrono::milliseconds limit{0};
        switch (c->phase) {
            case Connection::Phase::Busy:
                // The worker may be changing the connection, so nothing but its phase is read
                // here.
                continue;
            case Connection::Phase::Idle:
                limit = limits_.idleTimeout;
                break;
            case Connection::Phase::Headers:
            case Connection::Phase::Body: {
                // Bytes received buy time: at a minimum of 500 bytes a second, 10000 bytes add 20
                // seconds to the base timeout. A steady upload at that rate or faster thus does
                // not expire, while a stalled one does. The lower bound of 1 avoids a division by
                // zero.
                auto earned = std::chrono::milliseconds(
                    c->phaseBytes * 1000 / std::max<std::size_t>(1, limits_.minBytesPerSecond));
                limit = (c->phase == Connection::Phase::Headers ? limits_.headerTimeout : limits_.bodyTimeout) +
                        earned;
                break;
            }
            case Connection::Phase::Draining:
                limit = kLinger;
                break;
        }
        if (now - c->phaseStart < limit) continue;
        expired.push_back(fd);
    }
    for (int fd : expired) {
        Connection& c = *connections_.at(fd);
        // Neither phase has a request that awaits an answer: an idle client has sent none, and a
        // draining one has had its reply. The others get a 408 and then drain.
        if (c.phase == Connection::Phase::Idle || c.phase == Connection::Phase::Draining) {
            Close(fd);
            continue;
        }
        SendAll(fd, Canned(408, RefusalReason(408)), std::chrono::milliseconds(0));
        if (log_) log_("- - 408 (" + c.address + ")");
        Linger(c);
    }
}

}  // namespace pizzeria_services
