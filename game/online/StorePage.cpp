/*
 * Builds the two store addresses from build settings and opens an address through the application.
 * Opening takes the scheme before the first colon: http and https go straight to the application,
 * while other schemes must first pass a replaceable check shared by the whole process. By default
 * that check runs xdg-mime as a child process, reads its answer through a pipe and takes any
 * non-blank output as a handler. A browser build leaves the child process out and answers no.
 */
#include "online/StorePage.h"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <chrono>
#include <utility>

#include "engine/Application.h"
#include "engine/Log.h"

#if !defined(TWINFALL_APPLICATION_ID) || !defined(TWINFALL_STORE_WEB_HOST)
#error "TWINFALL_APPLICATION_ID and TWINFALL_STORE_WEB_HOST are build settings (see game/CMakeLists.txt)"
#endif

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace twinfall {

namespace {

StorePage::SchemeCheck& Check() {
    // Built on the first call, so the check can be replaced or used before this file's globals
    // would be ready.
    static StorePage::SchemeCheck check = StorePage::DesktopHasSchemeHandler;
    return check;
}

std::string_view SchemeOf(std::string_view url) {
    const auto colon = url.find(':');
    return colon == std::string_view::npos ? std::string_view{} : url.substr(0, colon);
}

// The first character must be a letter: "market" passes, while "" and "1a" fail.
bool ValidScheme(std::string_view scheme) {
    if (scheme.empty() || !std::isalpha(static_cast<unsigned char>(scheme.front()))) return false;
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

#ifndef __EMSCRIPTEN__
/// Runs `argv` without a shell and returns what it wrote to its standard output, or nothing when it
/// could not be started, did not finish within `limit` or ended with a failure.
bool RunAndRead(char* const argv[], std::chrono::milliseconds limit, std::string& out) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or the read below would never see the end of the
    // output.
    close(pipeFds[1]);
    if (spawned != 0) {
        close(pipeFds[0]);
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool finished = false;
    char buffer[256];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd wait{pipeFds[0], POLLIN, 0};
        if (poll(&wait, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) {
            finished = n == 0;
            break;
        }
        // Output past the cap is read and dropped, so a talkative child never blocks on a full
        // pipe; the text can reach 4095 + 256 = 4351 bytes.
        if (out.size() < 4096) out.append(buffer, static_cast<size_t>(n));
    }
    close(pipeFds[0]);
    // Only the child started here is ever stopped.
    if (!finished) kill(child, SIGKILL);
    int status = 0;
    // Reaps the child on both paths so no zombie stays behind, and starts again when a signal
    // interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return finished && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

std::string StorePage::ApplicationId() { return TWINFALL_APPLICATION_ID; }

std::string StorePage::WebHost() { return TWINFALL_STORE_WEB_HOST; }

std::string StorePage::StoreAddress() { return "market://details?id=" + ApplicationId(); }

std::string StorePage::WebAddress() { return "http://" + WebHost() + "/store/apps/details?id=" + ApplicationId(); }

void StorePage::SetSchemeCheck(SchemeCheck check) { Check() = std::move(check); }

bool StorePage::Open(engine::Application& app, const std::string& url) {
    // An error is a failure of this address alone: the caller still tries the next one.
    try {
        const std::string_view scheme = SchemeOf(url);
        const bool web = scheme == "http" || scheme == "https";
        // An address without a colon has an empty scheme, which the default check refuses.
        if (!web && Check() && !Check()(scheme)) return false;
        return app.OpenURL(url);
    } catch (const std::exception& error) {
        engine::Log::Error("Cannot open " + url + ": " + error.what());
    } catch (...) {
        engine::Log::Error("Cannot open " + url);
    }
    return false;
}

bool StorePage::DesktopHasSchemeHandler(std::string_view scheme) {
    if (!ValidScheme(scheme)) return false;
#ifdef __EMSCRIPTEN__
    // A web page cannot ask which schemes the device opens: only the web address is tried there.
    return false;
#else
    std::string program = "xdg-mime";
    std::string query = "query";
    std::string kind = "default";
    std::string mime = "x-scheme-handler/" + std::string(scheme);
    // The spawn call wants mutable, null-terminated strings, so these point into the locals above,
    // which must outlive the call.
    char* const argv[] = {program.data(), query.data(), kind.data(), mime.data(), nullptr};
    std::string out;
    if (!RunAndRead(argv, std::chrono::milliseconds(2000), out)) return false;
    // A successful exit with blank output still means that no handler is set.
    for (char c : out) {
        if (!std::isspace(static_cast<unsigned char>(c))) return true;
    }
    return false;
#endif
}

}  // namespace twinfall
