// Whole-process torture of the SQLite store, as the game's own processes use it:
//   1. a writer killed with SIGKILL at random moments, again and again;
//   2. two writers on the same folder at once, one of them sometimes killed;
//   3. a writer while another program holds the file locked, with the writer thread and without.
// After each step the file must pass PRAGMA integrity_check, nothing may have been set aside, and
// every value a writer acknowledged (a Flush that returned, reported through a pipe before the
// kill) must be there; records are never lowered. Under the lock no call of the game's (a write
// or a frame's Pump) may stall.
// Usage: twinfall_store_torture [KILLS] [SEED]   (300 kills by default)

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/SqliteStore.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

int failures = 0;

void Fail(const std::string& what) {
    ++failures;
    std::fprintf(stderr, "twinfall_store_torture: %s\n", what.c_str());
}

/// Runs in a child: writes values from `first` up, flushing every few and acknowledging each flushed
/// value on `ack`, until `count` values are written (or for ever when count < 0).
[[noreturn]] void Writer(const std::string& path, int64_t first, int step, int count, int ack, bool thread) {
    engine::Log::SetConsole(false);
    engine::SqliteStoreOptions options;
    options.writerThread = thread;
    if (!thread) options.writeWaitMs = 5;
    {
        engine::SqliteStore store(path, options);
        std::mt19937 random(static_cast<unsigned>(first));
        int64_t v = first;
        for (int i = 0; count < 0 || i < count; ++i, v += step) {
            const int value = static_cast<int>(v);
            store.RaiseInt("best_score", value);
            store.SetInt("last_" + std::to_string(first % 7), value);
            store.SetInt("slot_" + std::to_string(random() % 16), value);
            if (random() % 4 == 0) {
                if (store.Flush(10000)) {
                    const int32_t acked = value;
                    if (write(ack, &acked, sizeof acked) != sizeof acked) _exit(3);
                }
            } else {
                store.Pump();
            }
        }
        store.Flush(10000);
    }
    _exit(0);
}

pid_t Spawn(const std::string& path, int64_t first, int step, int count, int pipeFds[2], bool thread = true) {
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        Writer(path, first, step, count, pipeFds[1], thread);
    }
    close(pipeFds[1]);
    return child;
}

/// Every acknowledgement the child wrote (reads to the end, so call it once the child is gone).
int32_t LastAck(int fd, int32_t none) {
    int32_t last = none, v = 0;
    while (read(fd, &v, sizeof v) == sizeof v) last = std::max(last, v);
    close(fd);
    return last;
}

struct Check {
    bool intact = false;
    int best = -1;
    int lastOf(int64_t first) const { return lasts[static_cast<size_t>(first % 7)]; }
    std::vector<int> lasts = std::vector<int>(7, -1);
};

Check Inspect(const std::string& path) {
    Check c;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return c;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
        c.intact = std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    }
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM kv", -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const int value = sqlite3_column_int(s, 1);
            if (key == "best_score") c.best = value;
            if (key.rfind("last_", 0) == 0) c.lasts[static_cast<size_t>(std::stoi(key.substr(5)))] = value;
        }
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    return c;
}

bool NothingSetAside(const fs::path& dir) {
    for (const auto& e : fs::directory_iterator(dir)) {
        if (e.path().filename().string().find(".damaged") != std::string::npos) return false;
    }
    return true;
}

void Reap(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 300;
    std::mt19937 random(argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1u);
    const auto started = Clock::now();
    const fs::path dir = fs::temp_directory_path() / ("twinfall-torture-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "twinfall.db").string();

    // 1. Killed writers. Each child starts above everything written before, so a record that went
    // down would show.
    int64_t next = 1;
    int32_t best = -1;
    int acknowledged = 0;
    for (int i = 0; i < kills; ++i) {
        int fds[2];
        const int64_t first = next;
        const pid_t child = Spawn(path, first, 1, -1, fds);
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 58000));
        kill(child, SIGKILL);
        Reap(child);
        const int32_t ack = LastAck(fds[0], -1);
        if (ack >= 0) ++acknowledged;
        best = std::max(best, ack);
        const Check c = Inspect(path);
        if (!c.intact) Fail("kill " + std::to_string(i) + ": the file fails its integrity check");
        if (c.best < best) Fail("kill " + std::to_string(i) + ": best_score " + std::to_string(c.best) + " below the acknowledged " + std::to_string(best));
        if (ack >= 0 && c.lastOf(first) < ack) Fail("kill " + std::to_string(i) + ": an acknowledged value is missing");
        next = std::max<int64_t>(next + 100000, c.best + 1);
    }
    if (!NothingSetAside(dir)) Fail("a killed writer's file was taken for damaged and set aside");

    // 2. Two writers at once, each with its own values; in every other round one of them is killed.
    const int rounds = std::max(2, std::min(10, kills / 30));
    for (int round = 0; round < rounds; ++round) {
        int a[2], b[2];
        const int64_t base = next;
        const pid_t first = Spawn(path, base, 2, 400, a);
        const pid_t second = Spawn(path, base + 1, 2, 400, b);
        const bool killOne = round % 2 == 1;
        if (killOne) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 + random() % 50));
            kill(round % 4 == 1 ? first : second, SIGKILL);
        }
        Reap(first);
        Reap(second);
        const int32_t ackA = LastAck(a[0], -1), ackB = LastAck(b[0], -1);
        const Check c = Inspect(path);
        if (!c.intact) Fail("two writers, round " + std::to_string(round) + ": the file fails its integrity check");
        int64_t expected = std::max(ackA, ackB);
        // A writer that ended by itself wrote all of its 400 values.
        if (!killOne) expected = base + 1 + 2 * 399;
        if (c.best < expected) Fail("two writers, round " + std::to_string(round) + ": best_score " + std::to_string(c.best) + " below " + std::to_string(expected));
        next = std::max<int64_t>(c.best, base + 1000) + 1;
    }
    if (!NothingSetAside(dir)) Fail("two writers' file was set aside");

    // 3. Another program holds the file while a writer plays on: no call of the writer stalls, and
    // everything reaches the file once the lock is gone.
    double longestCallMs[2] = {0, 0};
    for (int withThread = 1; withThread >= 0; --withThread) {
        // The child is made before the lock is taken: a process forked from one with an open SQLite
        // connection inherits its view of the locks.
        int fds[2], go[2];
        if (pipe(fds) != 0 || pipe(go) != 0) return 2;
        const int value = static_cast<int>(next);
        const pid_t child = fork();
        if (child == 0) {
            close(fds[0]);
            close(go[1]);
            char byte = 0;
            if (read(go[0], &byte, 1) != 1) _exit(3);
            engine::Log::SetConsole(std::getenv("TWINFALL_TORTURE_LOG") != nullptr);
            engine::SqliteStoreOptions options;
            options.writerThread = withThread == 1;
            if (!options.writerThread) options.writeWaitMs = 5;
            options.openWaitMs = 200;
            double longest = 0;
            {
                engine::SqliteStore store(path, options);
                const auto frameEnd = Clock::now() + std::chrono::milliseconds(1500);
                for (int frame = 0; Clock::now() < frameEnd; ++frame) {
                    const auto t0 = Clock::now();
                    store.RaiseInt("best_score", value + frame);
                    store.SetInt("locked_last", value + frame);
                    store.Pump();
                    longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                    std::this_thread::sleep_for(std::chrono::milliseconds(16));
                }
                const bool flushed = store.Flush(10000);
                const double report[2] = {longest, flushed ? 1.0 : 0.0};
                if (write(fds[1], report, sizeof report) != sizeof report) _exit(3);
            }
            _exit(0);
        }
        close(fds[1]);
        close(go[0]);
        sqlite3* other = nullptr;
        sqlite3_open(path.c_str(), &other);
        if (sqlite3_exec(other, "BEGIN EXCLUSIVE; INSERT OR REPLACE INTO kv VALUES ('music_enable', 1);", nullptr,
                         nullptr, nullptr) != SQLITE_OK) {
            Fail("the other program could not lock the file");
        }
        if (write(go[1], "g", 1) != 1) return 2;
        close(go[1]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        Reap(child);
        double report[2] = {-1, 0};
        if (read(fds[0], report, sizeof report) != sizeof report) Fail("the writer under a lock reported nothing");
        close(fds[0]);
        longestCallMs[withThread] = report[0];
        const Check c = Inspect(path);
        if (!c.intact) Fail("after a lock: the file fails its integrity check");
        if (report[1] != 1.0) Fail(std::string("after a lock: the values were not all written ") + (withThread ? "(thread)" : "(main thread)"));
        if (c.best < value) Fail("after a lock: best_score missing");
        if (report[0] > 250.0) Fail("a call of the game's stalled " + std::to_string(report[0]) + " ms under the lock");
        next = c.best + 1000;
    }
    if (!NothingSetAside(dir)) Fail("a locked file was set aside");

    fs::remove_all(dir);
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();
    std::printf("{\"kills\":%d,\"kills_after_an_acknowledgement\":%d,\"two_writer_rounds\":%d,"
                "\"longest_call_under_lock_ms\":{\"writer_thread\":%.2f,\"main_thread\":%.2f},\"failures\":%d,"
                "\"wall_seconds\":%.1f}\n",
                kills, acknowledged, rounds, longestCallMs[1], longestCallMs[0], failures, wall);
    return failures == 0 ? 0 : 1;
}
