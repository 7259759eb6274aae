#pragma once
// What the JSON reader fills from one level text once it is wrapped as {"blocks":<text>}.

#include <string_view>
#include <vector>

#include "GameCore/Models/BaseBlock.h"

namespace twinfall {

struct RootObject {
    /// The level's records in the order the text lists them.
    std::vector<GameCore::Models::BaseBlock> blocks;

    /// Degrees either way that a "Rotation" may hold.
    static constexpr int kMaxRotation = 360;

    /// Reads a JSON object into a RootObject. Fields are matched by exact, case-sensitive name:
    /// keys present fill their field, absent keys leave it at its default, unknown keys are ignored.
    /// Throws std::exception (the reader's error) when the text is not JSON, a value has the wrong type,
    /// a number does not fit its field or a rotation lies beyond kMaxRotation.
    static RootObject FromJson(std::string_view json);
};

}  // namespace twinfall
