// The web app's icon: the angel and the demon side by side on the night sky, drawn with the game's
// own textures by SDL's software renderer, as screenshots are.
//
// The drawing letterboxes every picture to the game's 9:16 canvas, so the icon is drawn on a 9:16
// picture as wide as the icon and its middle square is kept. The figures stay inside the middle
// 80 % circle of that square (the part a launcher keeps when it rounds or cuts an icon), so one
// picture serves both as the plain and the maskable icon.
//
// Usage: twinfall_icon SIZE FILE.png

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>

#include "art/Art.h"
#include "engine/Headless.h"
#include "engine/Log.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "SdlOffscreen.h"

namespace {

using namespace engine;

/// The sky's colours: the night of the menus at the bottom, its violet at the top.
constexpr Color kNight{0.02f, 0.03f, 0.12f, 1};
constexpr Color kViolet{0.12f, 0.05f, 0.24f, 1};
/// Half the kept square in world units; the camera frames 16/9 of it above and below.
constexpr float kHalf = 1.0f;
/// The figures' diameter and their centres' distance from the middle.
constexpr float kFigure = 0.62f;
constexpr float kApart = 0.36f;
constexpr float kFigureY = -0.08f;

GameObject& Figure(Scene& scene, const std::string& name, float x, bool angelic) {
    GameObject& figure = scene.CreateObject(name);
    figure.transform().setPosition({x, kFigureY, 0.0f});
    figure.transform().setLocalScale({kFigure, kFigure, 1.0f});
    auto& look = figure.AddComponent<Renderer>();
    look.shape = Shape::Circle;
    look.material.texture = angelic ? "angel" : "demon";
    look.sortingOrder = 10;
    // The halo floats over the angel; the horns stand behind the demon, so only their tips show,
    // both placed on the figure as the game places them.
    GameObject& crown = scene.CreateObject(angelic ? "Halo" : "Horns", &figure);
    auto& crownLook = crown.AddComponent<Renderer>();
    crownLook.shape = Shape::Quad;
    crownLook.material.texture = angelic ? "halo" : "horns";
    if (angelic) {
        crown.transform().setLocalPosition({0.0f, 0.64f, 0.0f});
        crown.transform().setLocalScale({1.0f, 1.0f / 3.0f, 1.0f});
        crownLook.sortingOrder = 11;
    } else {
        crown.transform().setLocalPosition({0.0f, 0.55f, 0.0f});
        crown.transform().setLocalScale({1.0f, 0.5f, 1.0f});
        crownLook.sortingOrder = 9;
    }
    return figure;
}

void BuildIcon(Scene& scene) {
    GameObject& cameraObject = scene.CreateObject("Icon Camera");
    cameraObject.transform().setPosition({0.0f, 0.0f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = kHalf * 16.0f / 9.0f;
    camera.clearColor = kNight;

    GameObject& sky = scene.CreateObject("Sky");
    sky.transform().setPosition({0.0f, 0.0f, 5.0f});
    sky.transform().setLocalScale({2.0f * kHalf, 2.0f * kHalf, 1.0f});
    auto& skyLook = sky.AddComponent<Renderer>();
    skyLook.shape = Shape::Box;
    skyLook.material.gradient = true;
    skyLook.material.color = kNight;
    skyLook.material.color2 = kViolet;
    skyLook.sortingOrder = -20;
    // Two shifted cells of the star texture, so the stars stay fine points at every size.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            GameObject& stars = scene.CreateObject("Stars");
            stars.transform().setPosition({kHalf * (static_cast<float>(column) - 0.5f),
                                           kHalf * (static_cast<float>(row) - 0.5f), 4.0f});
            stars.transform().setLocalScale({kHalf, kHalf, 1.0f});
            auto& look = stars.AddComponent<Renderer>();
            look.shape = Shape::Quad;
            look.material.texture = "stars";
            look.material.color = {1, 1, 1, 0.8f};
            const float k = static_cast<float>(row * 2 + column);
            look.material.mainTextureOffset = {std::fmod(0.37f * k, 1.0f), std::fmod(0.61f * k + 0.2f, 1.0f)};
            look.sortingOrder = -19;
        }
    }

    Figure(scene, "Angel", -kApart, true);
    Figure(scene, "Demon", kApart, false);
}

int Usage() {
    std::cerr << "usage: twinfall_icon SIZE FILE.png   (SIZE: 16 to 4096 pixels)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Usage();
    const std::string_view sizeText = argv[1];
    int size = 0;
    const auto [end, error] = std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), size);
    if (error != std::errc{} || end != sizeText.data() + sizeText.size() || size < 16 || size > 4096) return Usage();
    const std::string file = argv[2];

    Log::SetConsole(false);
    HeadlessOptions options;
    options.screenWidth = size;
    options.screenHeight = (size * 16 + 8) / 9;
    HeadlessRunner runner(options);
    twinfall::RegisterArt(runner.services());
    runner.engine().RegisterScene("Icon", &BuildIcon);
    runner.Load("Icon");
    runner.Frame();

    FontSettings fonts;
    if (const char* font = std::getenv("TWINFALL_FONT"); font && *font) fonts.fontFile = font;
    SdlOffscreen picture(options.screenWidth, options.screenHeight, fonts);
    if (!picture.ok()) {
        std::cerr << "twinfall_icon: " << picture.error() << "\n";
        return 1;
    }
    picture.Draw(runner.scene());

    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGB888);
    if (!icon) {
        std::cerr << "twinfall_icon: " << SDL_GetError() << "\n";
        return 1;
    }
    const int top = (options.screenHeight - size) / 2;
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(icon->pixels) + y * icon->pitch);
        for (int x = 0; x < size; ++x) {
            const Rgba p = picture.Pixel(x, top + y);
            row[x] = (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | uint32_t{p.b};
        }
    }
    const bool saved = IMG_SavePNG(icon, file.c_str()) == 0;
    if (!saved) std::cerr << "twinfall_icon: cannot write " << file << ": " << IMG_GetError() << "\n";
    SDL_FreeSurface(icon);
    return saved ? 0 : 1;
}
