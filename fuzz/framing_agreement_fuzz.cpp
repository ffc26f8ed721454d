// libFuzzer over the two readers of a request in pizzeria-services: the framer that decides where a request
// ends before any handler runs, and the HTTP parser that then reads it. Given the same bytes, they must read
// one request: the parser never looks past the end the framer found when the framer saw a length, reads the
// whole framed request when a handler runs, and sees the same header fields and the same body framing.
// Anything else is how a body turns into a further request. Seeded from fuzz/framing_seeds.
#include <httplib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>

#include "request_framing.h"

using namespace pizzeria_services;

namespace {

[[noreturn]] void Fault(const char* what, std::string_view request) {
    std::fprintf(stderr, "framer and parser disagree: %s\n", what);
    std::fwrite(request.data(), 1, request.size(), stderr);
    std::fputc('\n', stderr);
    std::abort();
}

// The framed request as the parser gets it; notes a read asked for past its end.
class FramedStream : public httplib::Stream {
  public:
    explicit FramedStream(std::string_view request) : request_(request) {}
    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, size_t size) override {
        if (read_ == request_.size() && size > 0) overran = true;
        std::size_t n = std::min(size, request_.size() - read_);
        std::memcpy(ptr, request_.data() + read_, n);
        read_ += n;
        return static_cast<ssize_t>(n);
    }
    ssize_t write(const char*, size_t size) override { return static_cast<ssize_t>(size); }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 1;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = "127.0.0.1";
        port = 2;
    }
    socket_t socket() const override { return INVALID_SOCKET; }
    bool ReadAll() const { return read_ == request_.size(); }
    bool overran = false;

  private:
    std::string_view request_;
    std::size_t read_ = 0;
};

struct Seen {
    bool handled = false;
    bool parsed = false;
    std::size_t headers = 0;
    bool hasLength = false;
    bool chunked = false;
    std::string method;
};
Seen seen;

class Parser : public httplib::Server {
  public:
    Parser() {
        auto note = [](const httplib::Request& req, httplib::Response&) {
            seen.handled = true;
            Note(req);
        };
        Get(".*", note);
        Post(".*", note);
        Put(".*", note);
        Patch(".*", note);
        Delete(".*", note);
        Options(".*", note);
        set_logger([](const httplib::Request& req, const httplib::Response&) { Note(req); });
    }
    bool Serve(httplib::Stream& stream) {
        bool closed = false;
        return process_request(stream, true, closed, nullptr);
    }
    static void Note(const httplib::Request& req) {
        if (req.method.empty()) return;
        seen.parsed = true;
        seen.headers = req.headers.size();
        seen.hasLength = req.has_header("Content-Length");
        seen.chunked = strcasecmp(req.get_header_value("Transfer-Encoding").c_str(), "chunked") == 0;
        seen.method = req.method;
    }
};

// Header fields the parser adds of its own (the peer's address and port).
std::size_t AddedHeaders(Parser& parser) {
    FramedStream stream("GET / HTTP/1.1\r\n\r\n");
    seen = {};
    parser.Serve(stream);
    return seen.headers;
}

bool ReadsUntilEnd(const std::string& method) {
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE" || method == "PRI";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Parser parser;
    static const std::size_t added = AddedHeaders(parser);
    FramingLimits limits;
    limits.maxHeaderBytes = 4096;
    limits.maxBodyBytes = 4096;
    limits.maxChunkOverheadBytes = 8192;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RequestFrame frame = FrameRequest(bytes, limits);
    if (frame.state != RequestFrame::State::Complete || frame.bodyOmitted) return 0;
    std::string_view request = bytes.substr(0, frame.length);
    FramedStream stream(request);
    seen = {};
    parser.Serve(stream);
    // Without a length or a coding the parser reads a body up to the end of the stream: that alone is no
    // disagreement, the server closes such a connection after its answer.
    if (stream.overran && (frame.hasLength || frame.chunked || !ReadsUntilEnd(seen.method)))
        Fault("the parser read past the framed request", request);
    // The parser adds its own fields once it has read all the header lines; before that it gave up early.
    if (seen.parsed && seen.headers >= added) {
        if (seen.headers != frame.headerLines + added) Fault("a different number of header fields", request);
        if (seen.hasLength != frame.hasLength) Fault("a length one of them did not see", request);
        if (seen.chunked != frame.chunked) Fault("a chunked coding one of them did not see", request);
    }
    // A request the parser leaves partly unread closes the connection after its answer; for the methods whose
    // body it always reads, that would still be a reading of its own.
    bool alwaysRead = seen.method == "POST" || seen.method == "PUT" || seen.method == "PATCH";
    if (seen.handled && alwaysRead && !stream.ReadAll())
        Fault("a handler ran before the parser reached the end of the framed request", request);
    return 0;
}
