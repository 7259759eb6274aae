#pragma once
// A token bucket per key (an install, an address): `burst` requests at once, then one every
// `interval`. Keys that have been full for a while are forgotten, so the table stays small.

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace twinfall::board {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    /// `perMinute` requests a minute on average, `burst` at once.
    RateLimiter(double perMinute, double burst);

    /// Takes one request for `key` at `now`; false (and seconds to wait in `retryAfter`) when the
    /// key has none left.
    bool Take(const std::string& key, Clock::time_point now, int* retryAfter = nullptr);
    bool Take(const std::string& key) { return Take(key, Clock::now()); }

    size_t keys() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point at;
    };
    double perSecond_;
    double burst_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace twinfall::board
