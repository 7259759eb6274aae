#include "VerifierPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "engine/Log.h"
#include "online/BoardProtocol.h"

extern char** environ;

namespace twinfall::board {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

bool WriteAll(int fd, const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* p = static_cast<uint8_t*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string ThisProgram() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

}  // namespace

VerifierPool::VerifierPool(Options options) : options_(std::move(options)) {
    // A verifier that dies while its run is written must not take the board with it.
    signal(SIGPIPE, SIG_IGN);
    if (options_.program.empty()) options_.program = ThisProgram();
    for (int i = 0; i < options_.workers; ++i) {
        Worker worker;
        Start(worker);
        idle_.push_back(worker);
    }
}

VerifierPool::~VerifierPool() {
    std::lock_guard lock(mutex_);
    for (Worker& worker : idle_) Stop(worker);
}

bool VerifierPool::Start(Worker& worker) {
    int request[2], answer[2];
    if (pipe2(request, O_CLOEXEC) != 0) return false;
    if (pipe2(answer, O_CLOEXEC) != 0) {
        close(request[0]);
        close(request[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, request[0], 3);
    posix_spawn_file_actions_adddup2(&actions, answer[1], 4);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // Nothing else of the board (its listening socket, clients' connections) reaches a verifier.
    posix_spawn_file_actions_addclosefrom_np(&actions, 5);
    const std::string memory = std::to_string(options_.memoryMiB);
    char* argv[] = {const_cast<char*>(options_.program.c_str()), const_cast<char*>("--verify-worker"),
                    const_cast<char*>(memory.c_str()), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, options_.program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(request[0]);
    close(answer[1]);
    if (rc != 0) {
        close(request[1]);
        close(answer[0]);
        engine::Log::Error("board: cannot start a verifier (" + options_.program + "): " + std::strerror(rc));
        worker = {};
        return false;
    }
    worker = {pid, request[1], answer[0]};
    return true;
}

void VerifierPool::Stop(Worker& worker) {
    if (worker.toChild >= 0) close(worker.toChild);
    if (worker.fromChild >= 0) close(worker.fromChild);
    if (worker.pid > 0) {
        kill(worker.pid, SIGKILL);
        int status = 0;
        while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    worker = {};
}

Verdict VerifierPool::Ask(Worker& worker, const std::vector<uint8_t>& bytes, uint32_t maxSteps) {
    Verdict failed;
    failed.outcome = Verdict::Outcome::Failed;
    if (worker.pid <= 0) {
        std::lock_guard lock(mutex_);
        ++restarts_;
    }
    if (worker.pid <= 0 && !Start(worker)) {
        failed.reason = "no verifier could be started";
        return failed;
    }
    const uint32_t header[2] = {static_cast<uint32_t>(bytes.size()), maxSteps};
    if (!WriteAll(worker.toChild, header, sizeof header) || !WriteAll(worker.toChild, bytes.data(), bytes.size())) {
        Stop(worker);
        failed.reason = "the verifier stopped before it took the run";
        return failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.timeout;
    std::string line;
    char buffer[512];
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            Stop(worker);
            failed.reason = "the run took longer than " + std::to_string(options_.timeout.count()) + " ms to verify";
            return failed;
        }
        pollfd p{worker.fromChild, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) continue;
        const ssize_t n = ready > 0 ? read(worker.fromChild, buffer, sizeof buffer) : -1;
        if (n <= 0 || line.size() > 8192) {
            Stop(worker);
            failed.reason = "the verifier stopped on this run (out of memory or a fault)";
            return failed;
        }
        line.append(buffer, static_cast<size_t>(n));
    }
    return VerdictFromJson(line.substr(0, line.find('\n')));
}

Verdict VerifierPool::Verify(const std::vector<uint8_t>& bytes, uint32_t maxSteps) {
    if (options_.workers <= 0) {
        std::lock_guard lock(inProcess_);
        return VerifyReplayBytes(bytes, maxSteps);
    }
    Worker worker;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return !idle_.empty(); });
        worker = idle_.back();
        idle_.pop_back();
    }
    const Verdict verdict = Ask(worker, bytes, maxSteps);
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(worker);
    }
    freed_.notify_one();
    return verdict;
}

int VerifierPool::restarts() const {
    std::lock_guard lock(mutex_);
    return restarts_;
}

int RunVerifierWorker(size_t memoryMiB) {
    if (!kAddressSanitizer && memoryMiB > 0) {
        const rlimit limit{memoryMiB << 20, memoryMiB << 20};
        setrlimit(RLIMIT_AS, &limit);
    }
    engine::Log::SetConsole(false);
    std::vector<uint8_t> bytes;
    for (;;) {
        uint32_t header[2];
        if (!ReadAll(3, header, sizeof header)) return 0;
        if (header[0] > kMaxRunBytes) return 2;
        bytes.resize(header[0]);
        if (!ReadAll(3, bytes.data(), bytes.size())) return 2;
        const std::string line = VerdictToJson(VerifyReplayBytes(bytes, header[1])) + "\n";
        if (!WriteAll(4, line.data(), line.size())) return 0;
    }
}

}  // namespace twinfall::board
