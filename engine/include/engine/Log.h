#pragma once
// The application log: information and error lines through spdlog, safe from any thread.
// Every information and error line reaches the log's sinks (tests attach a LogCapture to read the
// lines back); the terminal shows only the errors, unless the log is verbose.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace Log {
void Info(std::string_view line);
void Error(std::string_view line);
/// Verbose diagnostics, shown only with --verbose.
void Debug(std::string_view line);
/// Verbose: the terminal shows every line, diagnostics included. Otherwise only errors.
void SetVerbose(bool verbose);
/// Silences the console (tests and headless tools keep only captured lines).
void SetConsole(bool enabled);
}  // namespace Log

struct LogLine {
    bool error = false;
    std::string text;
};

/// Collects the lines logged while it exists: every line, or only the error lines (for long runs
/// that report nothing else, so that their memory does not grow with the information lines).
class LogCapture {
public:
    enum class Keep { All, Errors };
    explicit LogCapture(Keep keep = Keep::All);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> lines() const;
    /// Lines whose text equals `text` exactly.
    int Count(std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    void Clear();

    struct Sink;

private:
    std::shared_ptr<Sink> sink_;
};

}  // namespace engine
