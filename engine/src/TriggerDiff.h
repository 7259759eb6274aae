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
    size_t i = 0, j = 0;
    while (i < before.size() || j < now.size()) {
        if (j == now.size() || (i < before.size() && before[i] < now[j])) {
            send(before[i++], Kind::Exit);
        } else if (i == before.size() || now[j] < before[i]) {
            send(now[j++], Kind::Enter);
        } else {
            send(now[j++], Kind::Stay);
            ++i;
        }
    }
}

}  // namespace engine::trigger
