#pragma once
// The trigger diff of the 2D and 3D worlds: the overlapping pairs after a step against those
// before it, both sorted by the colliders' creation order, so that callbacks arrive in the same
// order on every run.

#include <cstddef>
#include <vector>

namespace engine::trigger {

enum class Kind { Enter, Stay, Exit };

/// Visits the pairs of `before` and `now` (each sorted by its operator<) in that order: `send`
/// gets exit for a pair only before, enter for one only now, stay for one in both.
template <class Pair, class Send>
void Diff(const std::vector<Pair>& before, const std::vector<Pair>& now, Send&& send) {
    // Callbacks never change either list (removals wait for the end of the frame), so their ends
    // are read once.
    const Pair* b = before.data();
    const Pair* const bEnd = b + before.size();
    const Pair* n = now.data();
    const Pair* const nEnd = n + now.size();
    while (b != bEnd && n != nEnd) {
        if (*b < *n) {
            send(*b++, Kind::Exit);
        } else if (*n < *b) {
            send(*n++, Kind::Enter);
        } else {
            send(*n++, Kind::Stay);
            ++b;
        }
    }
    while (b != bEnd) send(*b++, Kind::Exit);
    while (n != nEnd) send(*n++, Kind::Enter);
}

}  // namespace engine::trigger
