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

// Walks a chunked body that starts at `begin`; Complete with the end of its trailers, or NeedMore.
RequestFrame FrameChunked(std::string_view data, std::size_t begin, std::size_t maxBody, RequestFrame frame) {
    std::size_t at = begin;
    std::uint64_t total = 0;
    for (;;) {
        std::size_t lineEnd = data.find(kCrlf, at);
        if (lineEnd == std::string_view::npos) return data.size() - at > 1024 ? Refuse(frame, 400) : frame;
        std::string_view line = data.substr(at, lineEnd - at);
        line = line.substr(0, line.find(';'));  // chunk extensions are ignored
        line = Trim(line);
        if (line.empty() || line.size() > 8) return Refuse(frame, 400);
        std::uint64_t size = 0;
        for (char c : line) {
            int digit = std::isdigit(static_cast<unsigned char>(c))    ? c - '0'
                        : std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                       : -1;
            if (digit < 0) return Refuse(frame, 400);
            size = size * 16 + static_cast<std::uint64_t>(digit);
        }
        at = lineEnd + 2;
        if (size == 0) {
            // Trailer lines up to an empty one.
            for (;;) {
                std::size_t end = data.find(kCrlf, at);
                if (end == std::string_view::npos)
                    return data.size() - at > 8192 ? Refuse(frame, 431) : frame;
                bool empty = end == at;
                at = end + 2;
                if (empty) {
                    frame.state = RequestFrame::State::Complete;
                    frame.length = at;
                    return frame;
                }
            }
        }
        total += size;
        if (total > maxBody) return Refuse(frame, 413);
        if (data.size() < at + size + 2) return frame;
        if (data.substr(at + size, 2) != kCrlf) return Refuse(frame, 400);
        at += size + 2;
    }
}

}  // namespace

RequestFrame FrameRequest(std::string_view data, const FramingLimits& limits) {
    RequestFrame frame;
    std::size_t end = data.find("\r\n\r\n");
    if (end == std::string_view::npos) {
        // A bare line feed ends nothing here: such a request waits until the header limit refuses it.
        return data.size() > limits.maxHeaderBytes ? Refuse(frame, 431) : frame;
    }
    if (end + 4 > limits.maxHeaderBytes) return Refuse(frame, 431);
    frame.headersComplete = true;
    frame.headerEnd = end + 4;

    std::size_t lineEnd = data.find(kCrlf);
    std::string_view requestLine = data.substr(0, lineEnd);
    std::size_t sp1 = requestLine.find(' ');
    std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : requestLine.find(' ', sp1 + 1);
    if (sp2 == std::string_view::npos) return Refuse(frame, 400);
    std::string_view target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
    frame.path = std::string(target.substr(0, target.find('?')));

    bool haveLength = false;
    std::uint64_t length = 0;
    bool chunked = false;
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
        if (EqualsNoCase(name, "Content-Length")) {
            std::uint64_t parsed = 0;
            if (!ParseLength(value, parsed) || (haveLength && parsed != length)) return Refuse(frame, 400);
            haveLength = true;
            length = parsed;
        } else if (EqualsNoCase(name, "Transfer-Encoding")) {
            if (chunked || !EqualsNoCase(value, "chunked")) return Refuse(frame, chunked ? 400 : 501);
            chunked = true;
        } else if (EqualsNoCase(name, "Expect") && EqualsNoCase(value, "100-continue")) {
            frame.expectAt = lineStart;
        }
    }
    if (chunked && haveLength) return Refuse(frame, 400);
    if (chunked) return FrameChunked(data, frame.headerEnd, limits.maxBodyBytes, frame);
    if (length > limits.maxBodyBytes) {
        frame.state = RequestFrame::State::Complete;
        frame.length = frame.headerEnd;
        frame.bodyOmitted = true;
        return frame;
    }
    if (data.size() - frame.headerEnd < length) return frame;
    frame.state = RequestFrame::State::Complete;
    frame.length = frame.headerEnd + static_cast<std::size_t>(length);
    return frame;
}

}  // namespace pizzeria_services
