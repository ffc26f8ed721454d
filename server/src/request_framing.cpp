#include "request_framing.h"

#include <cctype>
#include <cstdint>

namespace pizzeria_services {

namespace {

constexpr std::string_view kCrlf = "\r\n";

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Parses a decimal length of at most 18 digits (larger than any body this server takes).
bool ParseLength(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text.size() > 18) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

RequestFrame Refuse(RequestFrame frame, int status) {
    frame.state = RequestFrame::State::Refused;
    frame.status = status;
    return frame;
}

// A control character other than a tab, where only text may stand.
bool IsControl(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return (u < 0x20 && c != '\t') || u == 0x7f;
}

// Every line of `head` ends with CR LF and holds no other control character: a bare CR or LF, or a NUL, is
// where one parser sees a line end and another does not.
bool LinesAreClean(std::string_view head) {
    for (std::size_t i = 0; i < head.size(); ++i) {
        char c = head[i];
        if (c == '\r') {
            if (i + 1 < head.size() && head[i + 1] != '\n') return false;
        } else if (c == '\n') {
            if (i == 0 || head[i - 1] != '\r') return false;
        } else if (IsControl(c)) {
            return false;
        }
    }
    return true;
}

// "METHOD target HTTP/1.x", single spaces, nothing else.
bool RequestLineIsClean(std::string_view line, std::string_view& target) {
    std::size_t sp1 = line.find(' ');
    if (sp1 == std::string_view::npos || sp1 == 0) return false;
    for (char c : line.substr(0, sp1)) {
        if (!IsTokenChar(c)) return false;
    }
    std::size_t sp2 = line.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos || sp2 == sp1 + 1) return false;
    target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string_view version = line.substr(sp2 + 1);
    return version == "HTTP/1.1" || version == "HTTP/1.0";
}

// Walks a chunked body that starts at `begin`; Complete with the end of its last chunk, or NeedMore. The
// decoded body counts against the body limit, the size lines and line ends against an overhead limit of their
// own. Trailer fields are refused: nothing here reads them.
RequestFrame FrameChunked(std::string_view data, std::size_t begin, const FramingLimits& limits,
                          RequestFrame frame) {
    std::size_t at = begin;
    std::uint64_t total = 0;
    auto overhead = [&](std::size_t upTo) { return upTo - begin - total; };
    for (;;) {
        std::size_t lineEnd = data.find(kCrlf, at);
        std::string_view line = data.substr(at, lineEnd == std::string_view::npos ? data.size() - at
                                                                                  : lineEnd - at);
        // An unfinished line may end in the CR of its line end.
        std::string_view text = lineEnd == std::string_view::npos && !line.empty() && line.back() == '\r'
                                    ? line.substr(0, line.size() - 1)
                                    : line;
        for (char c : text) {
            if (IsControl(c)) return Refuse(frame, 400);
        }
        if (line.size() > 1024) return Refuse(frame, 400);
        if (overhead(at + line.size()) > limits.maxChunkOverheadBytes) return Refuse(frame, 413);
        if (lineEnd == std::string_view::npos) return frame;
        std::string_view size_text = Trim(line.substr(0, line.find(';')));  // extensions are ignored
        if (size_text.empty() || size_text.size() > 8) return Refuse(frame, 400);
        std::uint64_t size = 0;
        for (char c : size_text) {
            int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                       : -1;
            if (digit < 0) return Refuse(frame, 400);
            size = size * 16 + static_cast<std::uint64_t>(digit);
        }
        at = lineEnd + 2;
        if (size == 0) {
            if (data.size() < at + 2) {
                if (data.size() > at && data[at] != '\r') return Refuse(frame, 400);
                return frame;
            }
            if (data.substr(at, 2) != kCrlf) return Refuse(frame, 400);
            frame.state = RequestFrame::State::Complete;
            frame.length = at + 2;
            frame.bodyBytes = static_cast<std::size_t>(total);
            return frame;
        }
        total += size;
        if (total > limits.maxBodyBytes) return Refuse(frame, 413);
        if (data.size() < at + size + 2) return frame;
        if (data.substr(at + size, 2) != kCrlf) return Refuse(frame, 400);
        at += size + 2;
    }
}

}  // namespace

RequestFrame FrameRequest(std::string_view data, const FramingLimits& limits) {
    RequestFrame frame;
    std::size_t end = data.find("\r\n\r\n");
    std::string_view head = data.substr(0, end == std::string_view::npos ? data.size() : end + 4);
    if (head.size() > limits.maxHeaderBytes) head = head.substr(0, limits.maxHeaderBytes);
    if (!LinesAreClean(head)) return Refuse(frame, 400);
    if (end == std::string_view::npos) return data.size() > limits.maxHeaderBytes ? Refuse(frame, 431) : frame;
    if (end + 4 > limits.maxHeaderBytes) return Refuse(frame, 431);
    frame.headersComplete = true;
    frame.headerEnd = end + 4;

    std::size_t lineEnd = data.find(kCrlf);
    std::string_view target;
    if (!RequestLineIsClean(data.substr(0, lineEnd), target)) return Refuse(frame, 400);
    frame.path = std::string(target.substr(0, target.find('?')));

    std::uint64_t length = 0;
    std::size_t at = lineEnd + 2;
    while (at < end + 2) {
        std::size_t next = data.find(kCrlf, at);
        std::string_view line = data.substr(at, next - at);
        std::size_t lineStart = at;
        at = next + 2;
        // Folded lines and names with blanks before the colon are read differently by different servers,
        // which is how requests get smuggled past a proxy: refuse them.
        if (line.empty() || line.front() == ' ' || line.front() == '\t') return Refuse(frame, 400);
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) return Refuse(frame, 400);
        std::string_view name = line.substr(0, colon);
        for (char c : name) {
            if (!IsTokenChar(c)) return Refuse(frame, 400);
        }
        std::string_view value = Trim(line.substr(colon + 1));
        if (!value.empty()) ++frame.headerLines;
        if (EqualsNoCase(name, "Content-Length")) {
            // A second length, even an equal one, is a message two readers may frame differently.
            if (frame.hasLength || !ParseLength(value, length)) return Refuse(frame, 400);
            frame.hasLength = true;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            if (frame.chunked || !EqualsNoCase(value, "chunked")) return Refuse(frame, frame.chunked ? 400 : 501);
            frame.chunked = true;
        } else if (EqualsNoCase(name, "Expect") && EqualsNoCase(value, "100-continue")) {
            frame.expectAt = lineStart;
        }
    }
    if (frame.chunked && frame.hasLength) return Refuse(frame, 400);
    if (frame.chunked) return FrameChunked(data, frame.headerEnd, limits, frame);
    if (length > limits.maxBodyBytes) {
        frame.state = RequestFrame::State::Complete;
        frame.length = frame.headerEnd;
        frame.bodyOmitted = true;
        return frame;
    }
    if (data.size() - frame.headerEnd < length) return frame;
    frame.state = RequestFrame::State::Complete;
    frame.bodyBytes = static_cast<std::size_t>(length);
    frame.length = frame.headerEnd + frame.bodyBytes;
    return frame;
}

}  // namespace pizzeria_services
