#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pizzeria_services {

// Where one HTTP/1.1 request ends in the bytes received so far, found before any handler sees it: the server
// hands a request to a worker only once all of it has arrived, and the next request on the connection starts
// exactly where this one ends, whatever a handler reads of it.
struct RequestFrame {
    enum class State {
        NeedMore,  // the request is not complete yet
        Complete,  // the first `length` bytes form the request
        Refused,   // the framing is unusable: answer `status` and close
    };
    State state = State::NeedMore;
    int status = 0;             // for Refused: 400, 413, 431 or 501
    std::size_t length = 0;     // for Complete
    std::size_t headerEnd = 0;  // bytes up to and including the blank line after the headers, once known
    bool headersComplete = false;
    // The declared body exceeds the limit: the request is handed over without its body (the handler answers
    // 413) and the connection closes afterwards.
    bool bodyOmitted = false;
    // Offset of an "Expect: 100-continue" header name, or npos: the server answers 100 itself.
    std::size_t expectAt = std::string_view::npos;
    std::string path;  // the request target without its query, once the headers are complete
    // How the headers frame the body, once they are complete: the parser behind the framer must read the same.
    std::size_t headerLines = 0;  // header fields with a value (an empty one says nothing)
    bool hasLength = false;       // one Content-Length header
    bool chunked = false;         // Transfer-Encoding: chunked
    std::size_t bodyBytes = 0;    // for Complete: the body's length once decoded
};

struct FramingLimits {
    std::size_t maxHeaderBytes = 16 * 1024;
    std::size_t maxBodyBytes = 64 * 1024;  // the decoded body
    // What a chunked body may add on the wire around its data: size lines, extensions and line ends.
    std::size_t maxChunkOverheadBytes = 256 * 1024;
};

// `received` starts at the request line (the caller drops blank lines between requests).
RequestFrame FrameRequest(std::string_view received, const FramingLimits& limits);

}  // namespace pizzeria_services
