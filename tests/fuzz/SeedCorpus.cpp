// Writes every built-in level text, one file each, into the folder given: the level fuzzer's seeds;
// given a second folder, a few replay files with every kind of entry (taps, drags at fractional
// positions, touches, the back key, both answers to the continue overlay) for the replay fuzzer.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"
#include "replay/ReplayFile.h"

namespace {

using twinfall::ReplayEntry;
using twinfall::ReplayFile;

// Both files come from one ReplayFile that is changed between the two writes, so the second keeps
// the version, seed and settings of the first.
void WriteReplays(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    ReplayFile f;
    f.gameVersion = "0.1.0";
    f.seed = 0x0123456789abcdefull;
    f.settings.additionalLevels = false;
    f.settings.pointLife[1] = true;
    f.settings.baseLives = 2;
    // No number here exceeds 250, the step count up to which ReplayFileFuzz also plays a file it
    // accepts, so this seed can reach the game as well as the decoder.
    f.summary = {40, 2, 1, 240};
    // Appends entries in the order of the calls, whose steps rise from 10 to 90. The kind stays at
    // its default, and fill sets just the input fields that matter.
    auto input = [&](uint32_t step, auto&& fill) {
        ReplayEntry e;
        e.step = step;
        fill(e.input);
        f.entries.push_back(e);
    };
    input(10, [](engine::StepInput& s) { s.down = s.held = true; s.pointer = {270, 600}; });
    input(14, [](engine::StepInput& s) { s.up = true; s.pointer = {270, 600}; });
    input(30, [](engine::StepInput& s) { s.down = s.held = true; s.pointer = {100.25f, -3}; });
    input(31, [](engine::StepInput& s) { s.held = true; s.pointer = {180.5f, 2}; });
    input(32, [](engine::StepInput& s) { s.up = true; s.pointer = {180.5f, 2}; });
    input(50, [](engine::StepInput& s) {
        s.touches = {{3, {12, 900}, {}, 0.0f, engine::TouchPhase::Began}, {4, {300, 100}, {}, 0.0f, engine::TouchPhase::Began}};
    });
    input(60, [](engine::StepInput& s) { s.touches = {{3, {40, 880}, {}, 0.02f, engine::TouchPhase::Moved}}; });
    input(70, [](engine::StepInput& s) { s.touches = {{3, {40, 880}, {}, 0.02f, engine::TouchPhase::Ended}}; });
    input(90, [](engine::StepInput& s) { s.back = true; });
    ReplayEntry answer;
    answer.kind = ReplayEntry::Kind::Answer;
    answer.step = 120;
    answer.continued = true;
    f.entries.push_back(answer);
    // The list holds a copy of the first answer, so the same variable can become the second one,
    // its kind kept.
    answer.step = 200;
    answer.continued = false;
    f.entries.push_back(answer);
    // Encodes f as it stands at the moment of the call. The stream is a temporary, so the file is
    // flushed and closed when the statement ends.
    auto write = [&](const char* name) {
        const std::vector<uint8_t> bytes = twinfall::EncodeReplay(f);
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                            static_cast<std::streamsize>(bytes.size()));
    };
    write("every-entry.twr");
    // What stays is the press at step 10 and its release at step 14, one whole tap.
    f.entries.resize(2);
    f.summary = {0, 1, 0, 100};
    write("one-tap.twr");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER [REPLAY-FOLDER]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int n = 0;
    // The number i restarts at 0 for each catalogue and gives the text's position in it, while the
    // prefix keeps equal numbers apart. The total n runs on over all three calls.
    auto write = [&](const char* name, const auto& items) {
        int i = 0;
        for (const auto& text : items) {
            // No newline is added: LevelTextFuzz splits its input at newlines, and a trailing one
            // would give it an extra empty text.
            std::ofstream(folder / (std::string(name) + "-" + std::to_string(i++)), std::ios::binary) << text;
            ++n;
        }
    };
    write("GameObjectsFirst", twinfall::GameObjectsFirst::Items);
    write("GameObjects", twinfall::GameObjects::Items);
    write("GameObjectsAdditionally", twinfall::GameObjectsAdditionally::Items);
    std::printf("%d seeds in %s\n", n, argv[1]);
    if (argc == 3) WriteReplays(argv[2]);
    return 0;
}
