// The online board under load, on this machine's loopback only, bounded in count and time.
//
//   twinfall_board_load verify [--workers 4] [--runs 200] [--minutes 5]
//     Records one autopilot run of the given length, then has the verifier processes re-simulate
//     it `runs` times from as many threads as there are workers; prints runs verified a second.
//   twinfall_board_load read [--players 100000] [--rate 500] [--seconds 10] [--after 0] [--db FILE|URL]
//     Fills a store with `players` installs and their best runs, serves it on a free loopback
//     port and sends GET /v1/leaderboard?limit=10&after=A at `rate` requests a second (an open loop: each request
//     has its due time) for `seconds`; prints the latency percentiles, from the due time.

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "BoardServer.h"
#include "BoardStore.h"
#include "VerifierPool.h"
#include "autopilot/AutoplayRun.h"
#include "core/AppSettings.h"
#include "engine/Log.h"
#include "replay/RunReplay.h"

namespace {

using namespace twinfall;
using namespace twinfall::board;
using Clock = std::chrono::steady_clock;

// Options start at index 2, after the mode word. The first match wins, and a name standing last
// without a value yields the fallback.
std::string Arg(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 2; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    }
    return fallback;
}

// Works on its own copy, so sorting leaves the caller's order alone. With 200 values, p 99 picks
// index 198; p 100 would give 200 and is held to 199, the largest value. An empty list gives 0.
double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p / 100.0 * static_cast<double>(v.size())));
    return v[i];
}

// Records a run in this process, encodes it once and lets all threads submit the same bytes, so
// the rate measures verification and not recording. Status 1 when nothing was recorded or any
// verification failed.
int Verify(int argc, char** argv) {
    const int workers = std::clamp(std::stoi(Arg(argc, argv, "--workers", "4")), 1, 64);
    const int runs = std::clamp(std::stoi(Arg(argc, argv, "--runs", "200")), 1, 100000);
    const double minutes = std::clamp(std::stod(Arg(argc, argv, "--minutes", "5")), 0.1, 60.0);
    engine::Log::SetConsole(false);
    // Keep this seed equal to play.seed below, so that the recorder and the run it follows agree.
    RunRecorder recorder("", "bench", 4);
    AutoplayRun::Options play;
    play.seconds = minutes * 60.0;
    play.seed = 4;
    play.beforeFrame = [&](engine::Scene& s) { recorder.Follow(s); };
    // Finish needs the scene to exist still, so it is called from atEnd and not after Play has
    // returned.
    play.atEnd = [&](engine::Scene&) { recorder.Finish(); };
    AutoplayRun::Play(play, {});
    if (!recorder.last()) {
        std::fprintf(stderr, "no run was recorded\n");
        return 1;
    }
    const std::vector<uint8_t> bytes = EncodeReplay(*recorder.last());
    std::printf("run: %u steps (%.1f s of play), score %d, level %d, %zu bytes\n", recorder.last()->summary.steps,
                recorder.last()->summary.steps * 0.02, recorder.last()->summary.score, recorder.last()->summary.level,
                bytes.size());

    VerifierPool::Options options;
    options.workers = workers;
    options.program = TWINFALL_BOARD_PROGRAM;
    VerifierPool pool(options);
    // One run each first, so that the verifiers have started.
    for (int i = 0; i < workers; ++i) pool.Verify(bytes, kDefaultMaxSteps);
    // next hands out tickets: fetch_add returns the old value, so 200 runs use tickets 0 to 199
    // and each thread stops at its first ticket beyond them.
    std::atomic<int> next{0}, verified{0};
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < workers; ++t) {
        threads.emplace_back([&] {
            while (next.fetch_add(1) < runs) {
                if (pool.Verify(bytes, kDefaultMaxSteps).verified()) verified.fetch_add(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("verified %d of %d runs in %.3f s with %d verifier processes: %.1f runs a second\n", verified.load(),
                runs, seconds, workers, runs / seconds);
    return verified.load() == runs ? 0 : 1;
}

// Fills the store up to the wanted size, serves it from a thread of this process and sends
// requests on a fixed timetable. Status 1 when any request failed.
int Read(int argc, char** argv) {
    const int players = std::clamp(std::stoi(Arg(argc, argv, "--players", "100000")), 1, 2000000);
    const double rate = std::clamp(std::stod(Arg(argc, argv, "--rate", "500")), 1.0, 20000.0);
    const double seconds = std::clamp(std::stod(Arg(argc, argv, "--seconds", "10")), 1.0, 120.0);
    // The process id keeps the default files of two benchmarks running at once apart.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("twinfall-board-load-" + std::to_string(::getpid()) + ".sqlite3")).string();
    const std::string where = Arg(argc, argv, "--db", path.c_str());
    const long after = std::clamp(std::stol(Arg(argc, argv, "--after", "0")), 0L, 100000000L);
    const std::string target = "/v1/leaderboard?limit=10&after=" + std::to_string(after);
    engine::Log::SetConsole(false);
    auto store = OpenBoardStore(where);
    const auto fillStart = Clock::now();
    // Begins at the present board size, so a store given with --db is only topped up: with 40000
    // of 100000 players there, indexes 40000 to 99999 are added.
    for (int i = store->BoardSize(); i < players; ++i) {
        char id[33];
        // 32 hex digits and the terminator fill the 33 bytes exactly.
        std::snprintf(id, sizeof id, "%032x", i + 1);
        store->AddPlayerRecord({id, std::vector<uint8_t>(32, 1), "Player " + std::to_string(i + 1), 1});
        RunRecord run;
        run.playerId = id;
        run.digest = std::vector<uint8_t>(32, 0);
        // The index in the leading bytes gives each run a digest of its own; the other bytes are
        // the same for all.
        std::memcpy(run.digest.data(), &i, sizeof i);
        // Unsigned arithmetic wraps without undefined behaviour and spreads the scores over 0 to
        // 999999, the same on every fill. Index 0 scores 0, index 1 scores 435761 and so gets
        // level 4357.
        run.score = static_cast<int32_t>((static_cast<uint32_t>(i) * 2654435761u) % 1000000u);
        run.level = run.score / 100;
        run.steps = 15000;
        run.createdAt = 1700000000 + i;
        store->AddRun(run, std::vector<uint8_t>(300, 7));
    }
    std::printf("store: %lld players on the board (filled in %.1f s)\n", static_cast<long long>(store->BoardSize()),
                std::chrono::duration<double>(Clock::now() - fillStart).count());

    VerifierPool::Options none;
    // This mode only sends GET requests and submits no runs, so the pool that the server's
    // constructor takes gets no workers.
    none.workers = 0;
    VerifierPool pool(none);
    BoardServer server(*store, pool, BoardOptions{});
    // Port 0 lets the system choose a free port. Binding comes before the serving thread starts,
    // so the clients know the port.
    const int port = server.Bind("127.0.0.1", 0);
    std::thread serving([&] { server.Serve(); });
    while (!server.serving()) std::this_thread::yield();

    const int total = static_cast<int>(rate * seconds);
    const int clients = 16;
    // Sized in full before the threads start; each ticket belongs to one thread, so each slot has
    // a single writer and needs no lock.
    std::vector<double> latencies(static_cast<size_t>(total), -1.0);
    std::atomic<int> next{0}, failed{0};
    // The 100 ms of lead let the client threads start before request 0 is due.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(5, 0);
            for (int i; (i = next.fetch_add(1)) < total;) {
                // The due time depends on the index alone: at 500 a second, request 250 is due 0.5
                // s after the start. When all clients are busy past that time, the sleep returns
                // at once and the delay counts in the latency.
                const auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(i / rate));
                std::this_thread::sleep_until(due);
                auto res = client.Get(target.c_str());
                if (!res || res->status != 200) failed.fetch_add(1);
                // Failed requests get a latency too, so timeouts show up in the percentiles.
                latencies[static_cast<size_t>(i)] = std::chrono::duration<double, std::milli>(Clock::now() - due).count();
            }
        });
    }
    for (auto& t : threads) t.join();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // Stop has to come before the join, which waits for Serve to return.
    server.Stop();
    serving.join();
    std::printf("GET %s: %d requests in %.2f s (%.0f a second asked), %d failed\n", target.c_str(), total, took,
                rate, failed.load());
    std::printf("latency ms: p50 %.3f  p90 %.3f  p99 %.3f  max %.3f\n", Percentile(latencies, 50),
                Percentile(latencies, 90), Percentile(latencies, 99), Percentile(latencies, 100));
    // Only the temporary default is deleted; a store named with --db stays and can be used again.
    // Removing a side file that does not exist is no error.
    if (where == path) {
        store.reset();
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(path + suffix);
    }
    return failed.load() == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "verify") return Verify(argc, argv);
    if (mode == "read") return Read(argc, argv);
    std::fprintf(stderr, "usage: twinfall_board_load verify|read [options] (see bench/BoardLoad.cpp)\n");
    return 2;
}
