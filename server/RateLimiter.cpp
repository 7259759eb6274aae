/*
 * Grants or refuses requests from a bucket of tokens kept for each key. A new bucket starts at
 * burst_, and Take refills it from the time since its last use before spending one token. One
 * mutex guards the table.
 */
#include "RateLimiter.h"

#include <algorithm>
#include <cmath>

namespace twinfall::board {

RateLimiter::RateLimiter(double perMinute, double burst) : perSecond_(perMinute / 60.0), burst_(std::max(1.0, burst)) {}

bool RateLimiter::Take(const std::string& key, Clock::time_point now, int* retryAfter) {
    std::lock_guard lock(mutex_);
    const double refill = perSecond_ > 0 ? burst_ / perSecond_ : 0.0;
    if (now - lastSweep_ > std::chrono::minutes(1)) {
        for (auto it = buckets_.begin(); it != buckets_.end();) {
            const double idle = std::chrono::duration<double>(now - it->second.at).count();
            // At 60 a minute with a burst of 5, five idle seconds fill a bucket, so forgetting it
            // after that changes no answer.
            it = idle > refill ? buckets_.erase(it) : std::next(it);
        }
        lastSweep_ = now;
    }
    auto [it, made] = buckets_.try_emplace(key, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!made) {
        // A caller may have read the clock before another one got the lock, so now can lie before
        // b.at.
        const double elapsed = std::max(0.0, std::chrono::duration<double>(now - b.at).count());
        b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
        b.at = now;
    }
    if (b.tokens >= 1.0) {
        b.tokens -= 1.0;
        return true;
    }
    // Rounded up: at 30 a minute with 0.25 tokens left, 0.75 / 0.5 is 1.5, reported as 2 seconds.
    if (retryAfter) {
        *retryAfter = perSecond_ > 0 ? static_cast<int>(std::ceil((1.0 - b.tokens) / perSecond_)) : 3600;
    }
    return false;
}

size_t RateLimiter::keys() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

}  // namespace twinfall::board
