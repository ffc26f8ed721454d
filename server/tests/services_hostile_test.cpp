// Hostile and broken traffic: smuggled requests, slow or idle clients, connection floods, password guessing.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <thread>

#include "services_fixture.h"

namespace pizzeria_services::testing {
namespace {

using namespace std::chrono_literals;

// A raw TCP connection to the server, from any loopback source address, for what httplib's client won't send.
class RawConnection {
  public:
    // Opens the connection at once and reports failure through `connected()`. The port in `from`
    // stays 0, so the system picks a free one.
    RawConnection(int port, const char* source = "127.0.0.1") {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        inet_pton(AF_INET, source, &from.sin_addr);
        // Binding before connecting sets the address the server sees as the peer, which lets one
        // process appear as many clients. It relies on the system accepting other 127.x.x.x
        // addresses as local.
        bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    }
    ~RawConnection() {
        if (fd_ >= 0) close(fd_);
    }
    // The object owns its descriptor; a copy would close the same one twice.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return connected_; }
    // Whether the server has answered or closed, without waiting.
    bool Heard() const {
        pollfd p{fd_, POLLIN, 0};
        // A zero timeout returns at once. A closed connection counts as readable as well, so this
        // is true for an answer and for an end.
        return poll(&p, 1, 0) > 0;
    }
    bool Send(const std::string& data) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error, where SIGPIPE would end
        // the test process. A partial send counts as a failure.
        return send(fd_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    // Everything the server sends until it closes the connection; `closed` tells whether it did within
    // `wait`.
    std::string ReadUntilClosed(std::chrono::milliseconds wait, bool& closed) {
        std::string all;
        auto deadline = std::chrono::steady_clock::now() + wait;
        closed = false;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            // The time left is worked out again on each round. It is kept at 1 ms or more because
            // a negative timeout would make `poll` wait without end.
            if (poll(&p, 1, static_cast<int>(std::max<long>(1, left.count()))) <= 0) continue;
            char chunk[4096];
            ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            // Zero is an orderly close and a negative result an error such as a reset; both count
            // as closed.
            if (got <= 0) {
                closed = true;
                break;
            }
            all.append(chunk, static_cast<std::size_t>(got));
        }
        return all;
    }
    // Waits for `count` complete answers (each with a Content-Length), or until `wait` runs out.
    std::string ReadAnswers(int count, std::chrono::milliseconds wait) {
        std::string all;
        auto deadline = std::chrono::steady_clock::now() + wait;
        while (CountAnswers(all) < count && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            // Waits in steps of 50 ms so that the deadline is looked at again even when nothing
            // arrives.
            if (poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
            if (got <= 0) break;
            all.append(chunk, static_cast<std::size_t>(got));
        }
        return all;
    }
    // Counts status lines. A 100 is left out because it only announces the real answer; the 12
    // characters compared are "HTTP/1.1 " and the three digits.
    static int CountAnswers(const std::string& text) {
        int count = 0;
        for (std::size_t at = text.find("HTTP/1.1 "); at != std::string::npos;
             at = text.find("HTTP/1.1 ", at + 1)) {
            if (text.compare(at, 12, "HTTP/1.1 100") != 0) ++count;
        }
        return count;
    }

  private:
    int fd_ = -1;
    bool connected_ = false;
};

// Builds a complete request whose length matches its body, so it would be served if the server
// ever read it as a request of its own.
std::string JsonPost(const std::string& call, const std::string& body) {
    return "POST /Client/" + call + " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n" +
           "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// If this ran it would create the account "smuggled". The tests look for that account afterwards
// with a log-in that does not ask for creation, so "AccountNotFound" proves that it never ran.
const std::string kSmuggled =
    JsonPost("LoginWithCustomID", R"({"CustomId":"smuggled","CreateAccount":true})");

using ServicesHostile = ServicesTest;

// A refused request whose body carries another request: the hidden one never runs and the connection ends.
TEST_P(ServicesHostile, ARefusedBodyNeverRunsAsAFurtherRequest) {
    // The limit lies between the two bodies below: the form with 120 fields and the hidden request
    // come to about 7,250 bytes, so its 400 is about the number of fields, while the 9,000 filler
    // bytes alone are over the limit.
    Restart([](ServicesConfig& c) { c.maxBodyBytes = 8192; });
    std::string tooManyFields;
    for (int i = 0; i < 120; ++i) {
        tooManyFields +=
            "--B\r\nContent-Disposition: form-data; name=\"entry." + std::to_string(i) + "\"\r\n\r\nx\r\n";
    }
    // The closing boundary ends the form early, but Content-Length covers the hidden request too.
    // A server that stopped reading at the refusal and kept the connection would find a whole
    // request next.
    tooManyFields += "--B--\r\n" + kSmuggled;
    std::string oversized = std::string(9000, 'x') + kSmuggled;
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"too many form fields",
         "POST /forms/feedback HTTP/1.1\r\nHost: localhost\r\nContent-Type: multipart/form-data; "
         "boundary=B\r\n"
         "Content-Length: " +
             std::to_string(tooManyFields.size()) + "\r\n\r\n" + tooManyFields,
         "HTTP/1.1 400"},
        {"a body over the limit",
         "POST /forms/feedback HTTP/1.1\r\nHost: localhost\r\nContent-Type: "
         "application/x-www-form-urlencoded\r\n"
         "Content-Length: " +
             std::to_string(oversized.size()) + "\r\n\r\n" + oversized,
         "HTTP/1.1 413"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.Port());
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.Send(c.request));
        bool closed = false;
        std::string answer = raw.ReadUntilClosed(10s, closed);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        // A second status line would mean that the hidden request was answered as well.
        EXPECT_EQ(RawConnection::CountAnswers(answer), 1) << answer;
        EXPECT_TRUE(closed) << "the connection stayed open after a refusal";
        ExpectError(Call("LoginWithCustomID", {{"CustomId", "smuggled"}}), 400, "AccountNotFound", 1001);
    }
}

// Framing that proxies and servers read differently is refused outright, and the connection closed.
TEST_P(ServicesHostile, AmbiguousFramingIsRefused) {
    // In several cases two readers would disagree on where the body ends. With a length of 4 and
    // chunked together, one reader stops after four bytes and the other after the five of the
    // empty last chunk. With a bare line feed, one reader sees a Content-Length that covers the
    // hidden request, while the other sees a longer X-A value and then a second request. An
    // unknown coding and huge headers have statuses of their own, 501 and 431.
    struct Case {
        const char* what;
        std::string request;
        const char* status;
    } cases[] = {
        {"length and chunked",
         "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\nTransfer-Encoding: "
         "chunked\r\n\r\n0\r\n\r\n" +
             kSmuggled,
         "HTTP/1.1 400"},
        {"two lengths",
         "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: "
         "3\r\n\r\n{}" +
             kSmuggled,
         "HTTP/1.1 400"},
        {"two equal lengths",
         "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\nContent-Length: "
         "2\r\n\r\n{}" +
             kSmuggled,
         "HTTP/1.1 400"},
        {"a length on a line ended by a bare line feed",
         "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nX-A: 1\nContent-Length: " +
             std::to_string(kSmuggled.size()) + "\r\n\r\n" + kSmuggled,
         "HTTP/1.1 400"},
        {"a bare carriage return", "GET /static/ping HTTP/1.1\r\nHost: x\rX-A: 1\r\n\r\n", "HTTP/1.1 400"},
        {"lines ended by bare line feeds", "GET /static/ping HTTP/1.1\nHost: x\n\n", "HTTP/1.1 400"},
        {"a chunk line ended by a bare line feed",
         "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n2;a\nb\r\n{}"
         "\r\n0\r\n\r\n",
         "HTTP/1.1 400"},
        {"trailer fields", "POST /Client/X HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n0\r\nX: 1\r\n\r\n",
         "HTTP/1.1 400"},
        {"a folded header", "GET /static/ping HTTP/1.1\r\nHost: x\r\nX-A: 1\r\n  folded\r\n\r\n",
         "HTTP/1.1 400"},
        {"a blank before the colon",
         "POST /static/ping HTTP/1.1\r\nHost: x\r\nContent-Length : 3\r\n\r\n{}\n", "HTTP/1.1 400"},
        {"an unknown coding", "POST /Client/X HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: gzip\r\n\r\n",
         "HTTP/1.1 501"},
        {"huge headers", "GET /static/ping HTTP/1.1\r\nX-Big: " + std::string(40000, 'a') + "\r\n\r\n",
         "HTTP/1.1 431"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.Port());
        ASSERT_TRUE(raw.Send(c.request));
        bool closed = false;
        std::string answer = raw.ReadUntilClosed(10s, closed);
        EXPECT_EQ(answer.rfind(c.status, 0), 0u) << answer;
        EXPECT_EQ(RawConnection::CountAnswers(answer), 1) << answer;
        EXPECT_TRUE(closed);
    }
    // One look at the end is enough for the whole table, since the cases that carry a hidden
    // request all carry the same one.
    ExpectError(Call("LoginWithCustomID", {{"CustomId", "smuggled"}}), 400, "AccountNotFound", 1001);
}

TEST_P(ServicesHostile, PipelinedAndChunkedRequestsAreServedInOrder) {
    RawConnection raw(server.Port());
    std::string chunkedBody = R"({"CustomId":"chunked","CreateAccount":true})";
    std::string chunked =
        "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" +
        std::string("5\r\n") + chunkedBody.substr(0, 5) + "\r\n" +
        [&] {
            char size[16];
            // Chunk sizes are hexadecimal: the body has 43 bytes, 5 go in the first chunk and the
            // other 38 are announced as 26.
            std::snprintf(size, sizeof size, "%zx", chunkedBody.size() - 5);
            return std::string(size);
        }() +
        "\r\n" + chunkedBody.substr(5) + "\r\n0\r\n\r\n";
    // The three requests leave in a single send, so the server has to find where each ends. The
    // empty line before the third is extra and must be skipped.
    ASSERT_TRUE(raw.Send("GET /static/ping HTTP/1.1\r\nHost: x\r\n\r\n" + chunked +
                         "\r\nGET /RemoteConfig/Tovarro/adsEach HTTP/1.1\r\nHost: x\r\n\r\n"));
    std::string answers = raw.ReadAnswers(3, 10s);
    ASSERT_EQ(RawConnection::CountAnswers(answers), 3) << answers;
    std::size_t pong = answers.find("pong");
    std::size_t ticket = answers.find("SessionTicket");
    // "200" also stands in the earlier status lines, so the last one is taken; it belongs to the
    // third answer.
    std::size_t ads = answers.rfind("200");
    EXPECT_NE(pong, std::string::npos);
    EXPECT_LT(pong, ticket);
    EXPECT_LT(ticket, ads);
    // Creation is not asked for here, so success shows that the two chunks were joined into the
    // right id.
    EXPECT_EQ(Call("LoginWithCustomID", {{"CustomId", "chunked"}}).status, 200);

    // A client that waits for a go-ahead before sending its body gets one.
    RawConnection waiting(server.Port());
    std::string body = R"({"CustomId":"chunked"})";
    ASSERT_TRUE(
        waiting.Send("POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nExpect: 100-continue\r\n"
                     "Content-Length: " +
                     std::to_string(body.size()) + "\r\n\r\n"));
    bool closed = false;
    // The connection stays open, so this returns when the 300 ms are over, with whatever came
    // before the body was sent.
    std::string goAhead = waiting.ReadUntilClosed(300ms, closed);
    EXPECT_EQ(goAhead, "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(waiting.Send(body));
    std::string answer = waiting.ReadAnswers(1, 10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer;
    // The go-ahead is sent once and must not be repeated in front of the final answer.
    EXPECT_EQ(answer.find("100 Continue"), std::string::npos) << answer;
}

// The body limit counts the decoded body: 20 KB in one-byte chunks (about 120 KB on the wire) is served at once.
TEST_P(ServicesHostile, AChunkedBodyCountsItsDecodedBytes) {
    std::string body = R"({"CustomId":"tiny-chunks","CreateAccount":true,"Pad":")" + std::string(20000, 'p') + "\"}";
    std::string wire = "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // A body byte takes six on the wire: the size digit, a line end, the byte and another line
    // end. A limit on received bytes would therefore be used up six times as fast.
    for (char c : body) wire += std::string("1\r\n") + c + "\r\n";
    wire += "0\r\n\r\n";
    RawConnection raw(server.Port());
    ASSERT_TRUE(raw.Send(wire));
    std::string answer = raw.ReadAnswers(1, 10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);

    // Chunk overhead past its own bound is refused without waiting.
    std::string padded = "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n";
    // A chunk takes 22 bytes to carry one, so about 880,000 bytes hold a body of 40,000. The
    // closing chunk is never sent, so the refusal has to come while the body is unfinished.
    for (int i = 0; i < 40000; ++i) padded += "1;padding-padding\r\nx\r\n";
    RawConnection heavy(server.Port());
    // The result is not checked because the server may refuse and close before it has taken
    // everything.
    heavy.Send(padded);
    bool closed = false;
    std::string refused = heavy.ReadUntilClosed(10s, closed);
    EXPECT_EQ(refused.rfind("HTTP/1.1 413", 0), 0u) << refused.substr(0, 200);
}

// Idle, dribbling and stalled connections hold no worker: a new client is answered while 64 of them hang.
TEST_P(ServicesHostile, SlowClientsDoNotStarveOthers) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        std::string source = "127.0.0." + std::to_string(2 + i % 8);
        slow.push_back(std::make_unique<RawConnection>(server.Port(), source.c_str()));
        ASSERT_TRUE(slow.back()->connected());
        // A third of the connections stop inside a header line and another third inside the body;
        // the rest send nothing. The fixture runs the server with 4 threads, so 64 waiting clients
        // would use them up if a connection held one.
        if (i % 3 == 1) slow.back()->Send("POST /Client/GetLeaderboard HTTP/1.1\r\nHost: x\r\nX-Slow: ");
        if (i % 3 == 2)
            slow.back()->Send(
                "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{\"Cus");
    }
    // Replaces the fixture's 30 seconds, so a starved server fails the test quickly.
    client->set_read_timeout(5, 0);
    client->set_connection_timeout(5, 0);
    EXPECT_EQ(Get("/static/ping").text, "pong");
    // Goes beyond the ping: a log-in and a leaderboard read need the store as well.
    std::string ticket = DeviceLogin("patient-player");
    EXPECT_EQ(Call("GetLeaderboard", {{"StatisticName", "Money"}, {"StartPosition", 0}}, ticket).status, 200);
}

TEST_P(ServicesHostile, EachPhaseOfARequestHasATimeLimit) {
    // The three limits cover waiting for a request, its headers and its body. They are far shorter
    // than the 10 seconds allowed for reading below, so a connection that stays open shows up as a
    // failure.
    Restart([](ServicesConfig& c) {
        c.idleTimeout = 300ms;
        c.headerTimeout = 300ms;
        c.bodyTimeout = 300ms;
    });
    struct Case {
        const char* what;
        std::string sent;
        bool answered;  // an unfinished request hears 408; an idle connection just closes
    } cases[] = {
        {"idle", "", false},
        {"idle after a request", "GET /static/ping HTTP/1.1\r\nHost: x\r\n\r\n", false},
        {"headers", "GET /static/ping HTTP/1.1\r\nHost: x\r\n", true},
        {"body", "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 50\r\n\r\n{", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawConnection raw(server.Port());
        if (!c.sent.empty()) raw.Send(c.sent);
        bool closed = false;
        std::string answer = raw.ReadUntilClosed(10s, closed);
        EXPECT_TRUE(closed);
        // The second case does receive the answer to its ping, so the check looks for a 408
        // anywhere in the text instead of expecting silence.
        EXPECT_EQ(answer.find("HTTP/1.1 408") != std::string::npos, c.answered) << answer;
    }
}

// Headers and body have a grace, then must keep up a rate: a slow but steady sender is served past the grace.
TEST_P(ServicesHostile, ASteadySenderOutlastsTheGrace) {
    // With these values a request may take longer than 300 ms as long as it brings at least 1,024
    // bytes a second.
    Restart([](ServicesConfig& c) {
        c.headerTimeout = 300ms;
        c.bodyTimeout = 300ms;
        c.minRequestBytesPerSecond = 1024;
    });
    std::string body = R"({"CustomId":"steady","CreateAccount":true,"Pad":")" + std::string(1500, 'p') + "\"}";
    std::string request = "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(400, 'h') +
                          "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    RawConnection raw(server.Port());
    // 250 bytes every 60 ms is about 4,000 a second, well above the required rate. The request is
    // about 2,030 bytes, so it leaves in nine pieces, the last at least 480 ms after the first.
    // The body alone takes more than its 300 ms.
    for (std::size_t at = 0; at < request.size(); at += 250) {
        ASSERT_TRUE(raw.Send(request.substr(at, 250)));
        std::this_thread::sleep_for(60ms);
    }
    std::string answer = raw.ReadAnswers(1, 10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
}

// 4,096 and more stalled requests from many loopback addresses, each address under its cap, fill every place:
// new clients still get in, each taking the place of a held connection that has sent least, and the held ones
// are opened again as they are shed.
TEST_P(ServicesHostile, HeldConnectionsDoNotLockOutNewClients) {
    if (GetParam() != Store::Sqlite) GTEST_SKIP() << "the store plays no part";
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the soft limit as far as the hard one allows, up to 20,000, since a held connection
    // takes two descriptors here. With 20,000 the test holds 4,160 connections; with 1,024 it
    // would hold (1,024 - 400) / 2 = 312.
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, 20000);
    setrlimit(RLIMIT_NOFILE, &files);
    // Both ends of every connection live in this process.
    std::size_t held = std::min<std::size_t>(4160, (files.rlim_cur - 400) / 2);
    Restart([&](ServicesConfig& c) {
        // 64 places fewer than the connections opened, so the server is full before the first
        // ping: 4,160 opened against 4,096 places.
        c.maxConnections = held - 64;
        c.maxConnectionsPerAddress = 64;
    });
    const std::string stalled =
        "POST /Client/LoginWithCustomID HTTP/1.1\r\nHost: x\r\nContent-Length: 500\r\n\r\n{\"Cus";
    auto open = [&](std::size_t i) {
        std::string source = "127.0.1." + std::to_string(10 + i / 64);
        auto c = std::make_unique<RawConnection>(server.Port(), source.c_str());
        if (c->connected()) c->Send(stalled);
        return c;
    };
    std::vector<std::unique_ptr<RawConnection>> attackers;
    for (std::size_t i = 0; i < held; ++i) attackers.push_back(open(i));
    std::this_thread::sleep_for(500ms);  // every one accepted or refused and stalled a while

    client->set_connection_timeout(5, 0);
    client->set_read_timeout(5, 0);
    std::vector<double> seconds;
    int served = 0;
    for (int i = 0; i < 200; ++i) {
        auto start = std::chrono::steady_clock::now();
        // Adds 1 for a right answer and 0 for anything else, a failed request included, since its
        // text is empty.
        served += Get("/static/ping").text == "pong";
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        // After every 20 pings the connections that were answered or closed are replaced, so the
        // server is filled again while the pings go on.
        if (i % 20 == 19) {
            for (std::size_t a = 0; a < attackers.size(); ++a) {
                if (attackers[a]->Heard()) attackers[a] = open(a);
            }
        }
    }
    EXPECT_EQ(served, 200);
    std::sort(seconds.begin(), seconds.end());
    // For 200 sorted times the index is 198, the second longest. The value is recorded and printed
    // only; no expectation depends on it.
    double p99 = seconds[seconds.size() * 99 / 100];
    RecordProperty("p99_ms", static_cast<int>(p99 * 1000));
    std::cout << held << " held connections: p99 of a new client's ping " << p99 * 1000 << " ms\n";
}

TEST_P(ServicesHostile, ConnectionsPerAddressAreCapped) {
    Restart([](ServicesConfig& c) { c.maxConnectionsPerAddress = 4; });
    std::vector<std::unique_ptr<RawConnection>> held;
    // Takes up the whole allowance of one address.
    for (int i = 0; i < 4; ++i) held.push_back(std::make_unique<RawConnection>(server.Port(), "127.0.0.2"));
    // Let the server accept them all before the one over the cap.
    for (auto& c : held) {
        ASSERT_TRUE(c->Send("GET /static/ping HTTP/1.1\r\nHost: x\r\n\r\n"));
        // After the answer the connections stay open in `held`, and so they go on counting against
        // the cap.
        EXPECT_EQ(RawConnection::CountAnswers(c->ReadAnswers(1, 10s)), 1);
    }
    RawConnection over(server.Port(), "127.0.0.2");
    bool closed = false;
    // Nothing was sent on this connection, so the 429 answers the connection itself and not a
    // request.
    std::string refused = over.ReadUntilClosed(10s, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(refused.rfind("HTTP/1.1 429", 0), 0u) << refused;

    RawConnection elsewhere(server.Port(), "127.0.0.3");
    ASSERT_TRUE(elsewhere.Send("GET /static/ping HTTP/1.1\r\nHost: x\r\n\r\n"));
    EXPECT_NE(elsewhere.ReadAnswers(1, 10s).find("pong"), std::string::npos);

    // A closed connection frees its place.
    held.pop_back();
    std::string answer;
    // The server notices the close in its own time, so the first tries may still be refused. Each
    // try uses a new connection, and the loop ends at the first pong or after 50 tries.
    for (int attempt = 0; attempt < 50 && answer.find("pong") == std::string::npos; ++attempt) {
        RawConnection again(server.Port(), "127.0.0.2");
        again.Send("GET /static/ping HTTP/1.1\r\nHost: x\r\n\r\n");
        answer = again.ReadAnswers(1, 2s);
        if (answer.find("pong") == std::string::npos) std::this_thread::sleep_for(20ms);
    }
    EXPECT_NE(answer.find("pong"), std::string::npos) << answer;
}

// Checks the whole refusal envelope. The wait must be at least one second, so a client that
// follows it does not come back at once.
void ExpectThrottled(const Reply& reply) {
    EXPECT_EQ(reply.status, 429) << reply.text;
    EXPECT_EQ(reply.body.value("code", 0), 429);
    EXPECT_EQ(reply.body.value("status", ""), "TooManyRequests");
    EXPECT_EQ(reply.body.value("error", ""), "APIClientRequestRateLimitExceeded");
    EXPECT_EQ(reply.body.value("errorCode", 0), 1199);
    EXPECT_FALSE(reply.body.value("errorMessage", "").empty());
    EXPECT_GE(reply.body.value("retryAfterSeconds", 0), 1);
}

// Both answers are refusals, and the raw one's Retry-After header says what its own envelope says (the wait
// left shrinks between the two, so each is held against itself).
void ExpectThrottled(const Reply& reply, const httplib::Result& raw) {
    ExpectThrottled(reply);
    ASSERT_TRUE(raw);
    Reply rawReply{raw->status, raw->body, json::parse(raw->body, nullptr, false)};
    ExpectThrottled(rawReply);
    EXPECT_EQ(raw->get_header_value("Retry-After"), std::to_string(rawReply.body.value("retryAfterSeconds", 0)));
}

TEST_P(ServicesHostile, FailedLogInsAreThrottledPerAccountThenRecover) {
    Restart([](ServicesConfig& c) {
        c.loginFailuresPerAccount = 3;
        // The window runs on whole seconds of the clock, so it may end up to a second early: three seconds
        // leave at least two for the failures and the refused tries on a busy machine.
        c.loginFailureWindowSeconds = 3;
    });
    Register("Marco42", "marco@example.com", "margherita");
    Register("Luigi7", "luigi@example.com", "capricciosa");
    // The wrong and the right log-in spell the name differently, so the block has to follow the
    // account and not the text typed.
    const json wrong = {{"Username", "Marco42"}, {"Password", "wrong-one"}};
    const json right = {{"Username", "MARCO42"}, {"Password", "margherita"}};
    // The three failures that reach the limit still get the ordinary error; the refusals start
    // with the next try.
    for (int i = 0; i < 3; ++i)
        ExpectError(Call("LoginWithPlayFab", wrong), 400, "InvalidUsernameOrPassword", 1003);

    // Blocked now, the right password included, whatever the case of the name; other accounts are not.
    auto raw = client->Post("/Client/LoginWithPlayFab", right.dump(), "application/json");
    Reply blocked = Call("LoginWithPlayFab", right);
    ExpectThrottled(blocked, raw);
    // Comes from the same address as the failures, so its success shows that the block is on the
    // account alone.
    EXPECT_EQ(
        Call("LoginWithEmailAddress", {{"Email", "luigi@example.com"}, {"Password", "capricciosa"}}).status,
        200);

    // Waits as long as the last refusal said, with a little to spare. The log-in after it must
    // work, so the tries refused meanwhile may not have made the block longer than announced.
    std::this_thread::sleep_for(std::chrono::seconds(blocked.body.value("retryAfterSeconds", 3)) + 200ms);
    EXPECT_EQ(Call("LoginWithPlayFab", right).status, 200);
}

TEST_P(ServicesHostile, FailedLogInsAreThrottledPerAddress) {
    Restart([](ServicesConfig& c) {
        c.loginFailuresPerAddress = 4;
        // The test client connects from this address. Listing it as a proxy makes the server take
        // the client's address from X-Forwarded-For.
        c.trustedProxies = {"127.0.0.1"};
    });
    Register("Marco42", "marco@example.com", "margherita");
    httplib::Headers from = {{"X-Forwarded-For", "198.51.100.1, 203.0.113.9"}};
    for (int i = 0; i < 4; ++i) {
        // The client's own lines change every time; the proxy's line, last, does not.
        httplib::Headers spoofed = {{"X-Forwarded-For", "198.51.100." + std::to_string(i)},
                                    {"X-Forwarded-For", "203.0.113.9"}};
        // The e-mail changes on each round, so no single account gathers the failures and the
        // block can only come from the address.
        json guess = {{"Email", "guess" + std::to_string(i) + "@example.com"}, {"Password", "123456"}};
        // Odd rounds send both addresses on one line, even rounds on two. The four failures must
        // be added up as one address to reach the limit.
        ExpectError(Post("/Client/LoginWithEmailAddress", guess.dump(), "application/json", i % 2 ? from : spoofed),
                    400, "InvalidEmailOrPassword", 1142);
    }
    json right = {{"Email", "marco@example.com"}, {"Password", "margherita"}};
    auto raw = client->Post("/Client/LoginWithEmailAddress", from, right.dump(), "application/json");
    ExpectThrottled(Post("/Client/LoginWithEmailAddress", right.dump(), "application/json", from), raw);
    // The same account from another client address behind the proxy is served.
    httplib::Headers other = {{"X-Forwarded-For", "203.0.113.10"}};
    EXPECT_EQ(Post("/Client/LoginWithEmailAddress", right.dump(), "application/json", other).status, 200);
}

// Registrations count against their address, and recovery mails against their address and mailbox, as
// failed log-ins do.
TEST_P(ServicesHostile, RegistrationsAndRecoveryMailsAreThrottled) {
    // Three per address and two per mailbox: the different numbers let the steps below tell which
    // limit was reached.
    Restart([](ServicesConfig& c) {
        c.loginFailuresPerAddress = 3;
        c.loginFailuresPerAccount = 2;
        c.trustedProxies = {"127.0.0.1"};
    });
    auto from = [](const char* address) { return httplib::Headers{{"X-Forwarded-For", address}}; };
    // A different number gives a new name and mailbox, so a refusal cannot be due to a duplicate.
    auto signup = [](int i) {
        std::string n = std::to_string(i);
        return json{{"Username", "Marco" + n}, {"Email", "marco" + n + "@example.com"}, {"Password", "margherita"}}
            .dump();
    };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Post("/Client/RegisterPlayFabUser", signup(i), "application/json", from("198.51.100.1")).status, 200);
    auto raw = client->Post("/Client/RegisterPlayFabUser", from("198.51.100.1"), signup(3), "application/json");
    ExpectThrottled(Post("/Client/RegisterPlayFabUser", signup(3), "application/json", from("198.51.100.1")), raw);
    // The body refused twice above is accepted from another address, which also shows that the
    // refused tries created no account.
    EXPECT_EQ(Post("/Client/RegisterPlayFabUser", signup(3), "application/json", from("198.51.100.2")).status, 200);

    std::string recovery = json{{"Email", "Marco0@example.com"}, {"TitleId", "C8A6"}}.dump();
    // Two mails stay under the address limit of three but use up the mailbox's two.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Post("/Client/SendAccountRecoveryEmail", recovery, "application/json", from("198.51.100.3")).status,
                  200);
    // The mailbox has had its share, from whichever address.
    raw = client->Post("/Client/SendAccountRecoveryEmail", from("198.51.100.4"), recovery, "application/json");
    // Both refused tries come from addresses that have sent no mail before, so only the mailbox's
    // count can stop them.
    ExpectThrottled(Post("/Client/SendAccountRecoveryEmail", recovery, "application/json", from("198.51.100.5")), raw);
}

PIZZERIA_SERVICES_ON_BOTH_STORES(ServicesHostile);

}  // namespace
}  // namespace pizzeria_services::testing
