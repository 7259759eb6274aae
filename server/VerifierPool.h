#pragma once
// Runs are re-simulated in verifier processes of their own (this program started with
// --verify-worker), one run at a time each: play uses the game's process-wide state, and a
// process of its own bounds what a crafted file can cost. Each verifier has a bound on its
// memory and each run a bound on its wall time; a verifier that goes over either, or dies, is
// killed and started again, and the run is refused. With no verifier processes, runs are
// verified in this process, one at a time.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "RunVerifier.h"

namespace twinfall::board {

class VerifierPool {
public:
    struct Options {
        /// Verifier processes; 0 verifies in this process.
        int workers = 4;
        /// The program to start with --verify-worker; "" is this program.
        std::string program;
        /// Wall time a run may take to verify.
        std::chrono::milliseconds timeout{30000};
        /// Address space of a verifier, in MiB (not applied under the address sanitizer).
        size_t memoryMiB = 1024;
    };

    explicit VerifierPool(Options options);
    ~VerifierPool();
    VerifierPool(const VerifierPool&) = delete;
    VerifierPool& operator=(const VerifierPool&) = delete;

    /// Verifies `bytes` on the next free verifier. Safe from any thread.
    Verdict Verify(const std::vector<uint8_t>& bytes, uint32_t maxSteps);

    /// Verifiers started again after they died or were killed.
    int restarts() const;

private:
    struct Worker {
        pid_t pid = 0;
        int toChild = -1;
        int fromChild = -1;
    };
    bool Start(Worker& worker);
    void Stop(Worker& worker);
    Verdict Ask(Worker& worker, const std::vector<uint8_t>& bytes, uint32_t maxSteps);

    Options options_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<Worker> idle_;
    std::mutex inProcess_;
    int restarts_ = 0;
};

/// The verifier's side: reads runs from fd 3 and answers on fd 4 until fd 3 ends. Returns the
/// process's exit status.
int RunVerifierWorker(size_t memoryMiB);

}  // namespace twinfall::board
