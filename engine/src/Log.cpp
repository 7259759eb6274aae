/*
 * Sends log lines through one shared logger to a sink that fans them out to the stderr console and
 * to each live LogCapture. A line must pass the logger's level and then that of the receiving
 * sink: by default info lines pass the logger, but the console shows errors alone. A LogCapture
 * joins the fan-out when constructed and leaves it when destroyed.
 */
#include "engine/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

struct LoggerState {
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks = std::make_shared<spdlog::sinks::dist_sink_mt>();
    std::shared_ptr<spdlog::sinks::sink> console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    std::shared_ptr<spdlog::logger> logger;
    LoggerState() {
        console->set_pattern("[%l] %v");
        console->set_level(spdlog::level::err);
        sinks->add_sink(console);
        logger = std::make_shared<spdlog::logger>("twinfall", sinks);
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::err);
    }
};

LoggerState& State() {
    // Never destroyed: a worker thread may still log while the process ends.
    static auto* state = new LoggerState;
    return *state;
}

}  // namespace

// The base class holds mutex_ while it calls sink_it_, so Copy and Reset take that lock themselves
// and sink_it_ must not.
struct LogCapture::Sink : spdlog::sinks::base_sink<std::mutex> {
    std::vector<LogLine> lines;
    bool errorsOnly = false;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (errorsOnly && msg.level < spdlog::level::err) return;
        lines.push_back({msg.level >= spdlog::level::err, std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

public:
    std::vector<LogLine> Copy() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines;
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(mutex_);
        lines.clear();
    }
};

namespace Log {
// The line is passed as an argument, not as the format, so braces in it come out as they are.
void Info(std::string_view line) { State().logger->info("{}", line); }
void Error(std::string_view line) { State().logger->error("{}", line); }
void Debug(std::string_view line) { State().logger->debug("{}", line); }
void SetVerbose(bool verbose) {
    // This level applies ahead of all sinks, so a capture not limited to errors receives debug
    // lines too.
    State().logger->set_level(verbose ? spdlog::level::debug : spdlog::level::info);
    State().console->set_level(verbose ? spdlog::level::debug : spdlog::level::err);
}
void SetConsole(bool enabled) {
    auto& s = State();
    // Removing first keeps a repeated enable from listing the console twice and doubling its
    // lines.
    s.sinks->remove_sink(s.console);
    if (enabled) s.sinks->add_sink(s.console);
}
}  // namespace Log

LogCapture::LogCapture(Keep keep) : sink_(std::make_shared<Sink>()) {
    // Set before the sink joins, since other threads may log to it from then on.
    sink_->errorsOnly = keep == Keep::Errors;
    State().sinks->add_sink(sink_);
}
LogCapture::~LogCapture() { State().sinks->remove_sink(sink_); }

std::vector<LogLine> LogCapture::lines() const { return sink_->Copy(); }

int LogCapture::Count(std::string_view text) const {
    const auto all = sink_->Copy();
    return static_cast<int>(std::count_if(all.begin(), all.end(), [&](const LogLine& l) { return l.text == text; }));
}

void LogCapture::Clear() { sink_->Reset(); }

}  // namespace engine
