// twinfall-board: the online board. See docs/board.md.
//   twinfall-board [--db FILE|postgresql://...] [--listen 127.0.0.1:8080] [--site DIR]
//                  [--verifiers N] [--max-minutes M] [--trust-proxy]

#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "BoardServer.h"
#include "BoardStore.h"
#include "VerifierPool.h"
#include "engine/Log.h"
#include "online/BoardProtocol.h"

namespace {

using namespace twinfall::board;

void Usage(std::ostream& out) {
    out << "usage: twinfall-board [--db FILE|postgresql://...] [--listen HOST:PORT] [--site DIR]\n"
           "                      [--verifiers N] [--max-minutes M] [--trust-proxy]\n"
           "  --db FILE|URL    where the board is kept (board.sqlite3 by default)\n"
           "  --listen H:P     the address to serve on (127.0.0.1:8080 by default)\n"
           "  --site DIR       the web app's folder, served at /\n"
           "  --verifiers N    verifier processes (4 by default)\n"
           "  --max-minutes M  the longest run taken, in minutes of play (60 by default)\n"
           "  --trust-proxy    take the client's address from X-Forwarded-For (behind a reverse proxy)\n";
}

bool ToInt(const std::string& text, int low, int high, int* out) {
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used != text.size() || value < low || value > high) return false;
        *out = value;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--verify-worker") {
        int memory = 0;
        if (!ToInt(argv[2], 0, 1 << 20, &memory)) return 2;
        return RunVerifierWorker(static_cast<size_t>(memory));
    }
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    std::string db = "board.sqlite3", listen = "127.0.0.1:8080";
    BoardOptions options;
    int verifiers = 4;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "twinfall-board: " << arg << " needs a value\n";
                std::exit(2);
            }
            return argv[++i];
        };
        int minutes = 0;
        if (arg == "--db") {
            db = value();
        } else if (arg == "--listen") {
            listen = value();
        } else if (arg == "--site") {
            options.site = value();
        } else if (arg == "--verifiers") {
            if (!ToInt(value(), 0, 256, &verifiers)) {
                std::cerr << "twinfall-board: --verifiers takes 0 to 256\n";
                return 2;
            }
        } else if (arg == "--max-minutes") {
            if (!ToInt(value(), 1, 24 * 60, &minutes)) {
                std::cerr << "twinfall-board: --max-minutes takes 1 to 1440\n";
                return 2;
            }
            options.maxSteps = static_cast<uint32_t>(minutes) * 60u * 50u;
        } else if (arg == "--trust-proxy") {
            options.trustProxy = true;
        } else if (arg == "--help" || arg == "-h") {
            Usage(std::cout);
            return 0;
        } else {
            std::cerr << "twinfall-board: unknown option " << arg << "\n";
            Usage(std::cerr);
            return 2;
        }
    }
    const size_t colon = listen.rfind(':');
    int port = 0;
    if (colon == std::string::npos || !ToInt(listen.substr(colon + 1), 0, 65535, &port)) {
        std::cerr << "twinfall-board: --listen takes HOST:PORT\n";
        return 2;
    }
    std::string host = listen.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

    ::engine::Log::SetConsole(true);
    ::engine::Log::SetVerbose(true);
    if (!InitCrypto()) {
        std::cerr << "twinfall-board: the cryptographic library cannot start\n";
        return 1;
    }
    std::unique_ptr<BoardStore> store;
    try {
        store = OpenBoardStore(db);
    } catch (const StoreError& error) {
        std::cerr << "twinfall-board: " << error.what() << "\n";
        return 1;
    }
    VerifierPool::Options pool;
    pool.workers = verifiers;
    VerifierPool verifierPool(pool);
    BoardServer server(*store, verifierPool, options);
    const int bound = server.Bind(host, port);
    if (bound < 0) {
        std::cerr << "twinfall-board: cannot listen on " << listen << "\n";
        return 1;
    }
    // SIGINT and SIGTERM end the serving from a thread of their own (blocked in every other).
    std::thread([&server, stopping] {
        int signal = 0;
        sigwait(&stopping, &signal);
        server.Stop();
    }).detach();
    ::engine::Log::Info("board: serving on " + host + ":" + std::to_string(bound) + " with " +
                                RedactedAddress(db) + (options.site.empty() ? "" : ", site " + options.site));
    // The first line on standard output names the port, for scripts that asked for port 0.
    std::cout << "listening " << host << ":" << bound << std::endl;
    return server.Serve() ? 0 : 1;
}
