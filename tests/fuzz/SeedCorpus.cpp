// Writes every built-in level text, one file each, into the folder given: the fuzzer's seeds.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/data/GameObjects.h"
#include "core/data/GameObjectsAdditionally.h"
#include "core/data/GameObjectsFirst.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    int n = 0;
    auto write = [&](const char* name, const auto& items) {
        int i = 0;
        for (const auto& text : items) {
            std::ofstream(folder / (std::string(name) + "-" + std::to_string(i++)), std::ios::binary) << text;
            ++n;
        }
    };
    write("GameObjectsFirst", twinfall::GameObjectsFirst::Items);
    write("GameObjects", twinfall::GameObjects::Items);
    write("GameObjectsAdditionally", twinfall::GameObjectsAdditionally::Items);
    std::printf("%d seeds in %s\n", n, argv[1]);
    return 0;
}
