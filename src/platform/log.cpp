/*
 * Passes each message to the sink, if one is set, and prints it to stderr when its level reaches
 * the threshold.
 */
#include "platform/log.h"

#include <cstdio>

namespace platform {
namespace {
LogLevel threshold = LogLevel::Info;
Log::Sink sink;
const char* Name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    if (sink) sink(level, message);
    // The explicit length is needed because a string_view need not end in a zero byte.
    if (level >= threshold) std::fprintf(stderr, "[pizzeria %s] %.*s\n", Name(level), int(message.size()), message.data());
}
void Log::SetThreshold(LogLevel level) { threshold = level; }
void Log::SetSink(Sink s) { sink = std::move(s); }

}  // namespace platform
