// The game scene's layout and field values. World: the play field runs from x 0 to 10 and the camera
// frames y 0 to 17.8; levels are spawned from the row at y 20 upward. Every shape is a trigger:
// nothing in the game pushes anything else.

#include "scenes/GameScene.h"

#include "core/Names.h"
#include "scenes/Background.h"
#include "scenes/Style.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "art/BurstEffect.h"
#include "art/ImpactFeedback.h"
#include "art/SwapSlide.h"
#include "art/ShowWhileActive.h"
#include "art/SoundOnStart.h"
#include "art/TextureCycle.h"
#include "art/TexturePainter.h"
#include "player/PlayerController.h"
#include "player/PlayerDestroy.h"
#include "player/PlayerDestroy3D.h"
#include "player/Swipe.h"
#include "screens/AdLifeMenu.h"
#include "screens/FirstRunHint.h"
#include "screens/LevelBanner.h"
#include "screens/PauseMenu.h"
#include "screens/ReplayControls.h"
#include "world/AnimationAutoDestroy.h"
#include "world/BoundaryDestroy.h"
#include "world/LastLevelBlockWatcher.h"
#include "world/Mover.h"
#include "world/Mover3D.h"

namespace twinfall {

using namespace engine;

namespace {

constexpr float kBlockSpeed = 4.0f;    // 7 units per second at the start multiplier 0.7
constexpr int kScoringBlockPoints = 10;

// Textures carry their own colours; white shows them as painted.
constexpr Color kPainted{1, 1, 1, 1};
constexpr Color kPlusBlue{0.62f, 0.82f, 1.00f, 0.85f};
constexpr Color kMinusRed{1.00f, 0.30f, 0.32f, 0.85f};
constexpr Color kGold{1.00f, 0.84f, 0.36f, 1};
constexpr Color kHeart{0.96f, 0.22f, 0.38f, 1};

// Draw order in the world: areas under walls, gems over them, the figures over everything but bursts.
constexpr int kAreaLayer = -2;
constexpr int kWallLayer = 0;
constexpr int kGemLayer = 2;
constexpr int kFigureLayer = 10;

/// The collision layer of everything that slides down the field, blocks and bursts: they move
/// together and never meet one another, only the figures and the field's edges.
constexpr int kFieldLayer = 1;

/// Sets a renderer's texture, its tiling (copies per local unit) and layer.
void Dress(Renderer& look, const std::string& texture, Vector2 tiling, int layer) {
    look.material.texture = texture;
    look.material.mainTextureScale = tiling;
    look.sortingOrder = layer;
}

/// A block template moving on a 2D body: dynamic (so the static areas report it), no gravity, no damping.
GameObject& BlockTemplate(Scene& scene, const std::string& name, const std::string& tag, int points = 0) {
    GameObject& block = scene.CreateTemplate(name);
    block.setTag(tag);
    block.setLayer(kFieldLayer);
    auto& body = block.AddComponent<Rigidbody2D>();
    body.setGravityScale(0.0f);
    body.setConstraints(RigidbodyConstraints2D::FreezeRotation);
    auto& mover = block.AddComponent<Mover>();
    mover.Speed = kBlockSpeed;
    mover.Score = points;
    return block;
}

/// An outline block: its drawing and its collision area follow the outline's control points.
GameObject& OutlineTemplate(Scene& scene, const std::string& name, const std::string& tag, int corners, Color color) {
    GameObject& block = BlockTemplate(scene, name, tag);
    auto& outline = block.AddComponent<Outline>();
    if (corners == 4) {
        outline.points = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    } else {
        outline.points = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}};
    }
    block.AddComponent<OutlineCollider2D>();
    auto& look = block.AddComponent<Renderer>();
    look.shape = Shape::Outline;
    look.material.color = color;
    return block;
}

/// A block sized by its scale; its pivot is its centre.
GameObject& ScaledTemplate(Scene& scene, const std::string& name, const std::string& tag, Shape shape,
                           std::vector<Vector2> points, Color color, int score) {
    GameObject& block = BlockTemplate(scene, name, tag, score);
    block.AddComponent<PolygonCollider2D>().points = points;
    auto& look = block.AddComponent<Renderer>();
    look.shape = shape;
    look.points = std::move(points);
    look.material.color = color;
    return block;
}

std::vector<Vector2> UnitEllipse() {
    std::vector<Vector2> points;
    for (int i = 0; i < 8; ++i) {
        const float a = static_cast<float>(i) * 45.0f * kDeg2Rad;
        points.push_back({0.5f * std::cos(a), 0.5f * std::sin(a)});
    }
    return points;
}

/// The life pick-up: a turning heart with a 3D body, kept in the play plane by its Mover3D.
GameObject& LiveTemplate(Scene& scene) {
    GameObject& live = scene.CreateTemplate(BlockKind::Live);
    live.setTag(Tag::Live);
    live.AddComponent<Rigidbody3D>();
    live.AddComponent<SphereCollider3D>().radius = 0.5f;
    auto& look = live.AddComponent<Renderer>();
    look.shape = Shape::Mesh3D;
    look.mesh = "heart";
    look.material.color = kHeart;
    look.sortingOrder = kGemLayer + 1;
    live.AddComponent<Mover3D>().Speed = kBlockSpeed;
    // A soft glow behind the heart, fading with it.
    GameObject& glow = scene.CreateObject("Glow", &live);
    glow.transform().setLocalScale({1.9f, 1.9f, 1.0f});
    auto& glowLook = glow.AddComponent<Renderer>();
    glowLook.shape = Shape::Circle;
    glowLook.material.texture = "glow";
    glowLook.material.color = {1.0f, 0.55f, 0.65f, 0.55f};
    glowLook.sortingOrder = kGemLayer;
    glowLook.inheritAlpha = true;
    return live;
}

/// A short burst effect that drifts with the velocity given to its body and removes itself.
GameObject& BurstTemplate(Scene& scene, const std::string& name, Color color) {
    GameObject& burst = scene.CreateTemplate(name);
    burst.setLayer(kFieldLayer);
    auto& body = burst.AddComponent<Rigidbody2D>();
    body.setGravityScale(0.0f);
    body.setConstraints(RigidbodyConstraints2D::FreezeRotation);
    burst.AddComponent<CircleCollider2D>().radius = 0.2f;
    auto& look = burst.AddComponent<Renderer>();
    look.shape = Shape::Circle;
    look.material.color = color;
    look.material.texture = "burst";
    look.sortingOrder = 20;
    burst.AddComponent<Animator>().states = {{"Burst", 0.5f}};
    burst.AddComponent<AnimationAutoDestroy>().delay = 0.1f;
    auto& spray = burst.AddComponent<BurstEffect>();
    spray.StartScale = 0.5f;
    spray.EndScale = 1.8f;
    return burst;
}

/// A figure: a ball on a dynamic body pulled sideways by its gravity scale, with its contact
/// handlers and a hidden "Explosive" burst that the death sequence shows.
GameObject& Figure(Scene& scene, const std::string& name, Vector3 at, float gravityScale, Color color, bool isPlus,
                   GameObject& explose) {
    GameObject& figure = scene.CreateObject(name);
    figure.setTag(Tag::Player);
    figure.transform().setPosition(at);
    figure.transform().setLocalScale({0.7f, 0.7f, 0.7f});  // touches at radius 0.35
    auto& body = figure.AddComponent<Rigidbody2D>();
    body.setGravityScale(gravityScale);
    body.setConstraints(RigidbodyConstraints2D::FreezeRotation | RigidbodyConstraints2D::FreezePositionY);
    // With the tap push of 950 over one 0.02 s step, a mass of 1 swings a figure across the field
    // and back in about two seconds against the sideways gravity of 20.
    body.setMass(1.0f);
    figure.AddComponent<CircleCollider2D>().radius = 0.5f;
    // Deep along z, so the life pick-ups (at z -1) meet it.
    figure.AddComponent<BoxCollider3D>().size = {1.0f, 1.0f, 6.0f};
    // The figure's own renderer is the ball: its alpha is what flashes and fades. The halo and the
    // horns follow that alpha and lean with the ball.
    const bool angelic = name == "Angel";
    auto& look = figure.AddComponent<Renderer>();
    look.shape = Shape::Circle;
    look.material.color = kPainted;
    look.material.texture = angelic ? "angel" : "demon";
    look.sortingOrder = kFigureLayer;
    GameObject& crown = scene.CreateObject(angelic ? "Halo" : "Horns", &figure);
    auto& crownLook = crown.AddComponent<Renderer>();
    crownLook.shape = Shape::Quad;
    crownLook.material.texture = angelic ? "halo" : "horns";
    crownLook.inheritAlpha = true;
    if (angelic) {
        crown.transform().setLocalPosition({0.0f, 0.64f, 0.0f});
        crown.transform().setLocalScale({1.0f, 1.0f / 3.0f, 1.0f});
        crownLook.sortingOrder = kFigureLayer + 1;
    } else {
        // Behind the ball, so only the horns rise over its top.
        crown.transform().setLocalPosition({0.0f, 0.55f, 0.0f});
        crown.transform().setLocalScale({1.0f, 0.5f, 1.0f});
        crownLook.sortingOrder = kFigureLayer - 1;
    }
    auto& contacts = figure.AddComponent<PlayerDestroy>();
    contacts.IsPlus = isPlus;
    contacts.Explose = explose.ref();
    figure.AddComponent<PlayerDestroy3D>();

    GameObject& explosive = scene.CreateObject("Explosive", &figure);
    explosive.SetActive(false);
    explosive.transform().setLocalScale({2.0f, 2.0f, 1.0f});
    auto& burst = explosive.AddComponent<Renderer>();
    burst.shape = Shape::Circle;
    burst.material.color = color;
    burst.material.texture = "burst";
    burst.sortingOrder = 21;
    explosive.AddComponent<Animator>().states = {{"Explode", 1.4f}};
    auto& spray = explosive.AddComponent<BurstEffect>();
    spray.StartScale = 0.3f;
    spray.EndScale = 1.6f;
    spray.Spin = 60.0f;
    return figure;
}

using Style::Label;
using Style::Place;

/// A button in the screens' one rounded style, its caption on a child label; sets `caption`.
Button& MakeButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& captionName,
                   Vector2 position, Text** caption, Vector2 size = Style::kButtonSize, bool accent = false) {
    return Style::CaptionButton(scene, parent, name, captionName, Style::kCentre, position, size, accent, caption);
}

/// A sound source at a level that sits well in the mix: the music under the effects.
AudioSource& Sound(Scene& scene, GameObject& parent, const std::string& name, const std::string& clip, bool loop,
                   float volume) {
    GameObject& holder = scene.CreateObject(name, &parent);
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = loop;
    source.volume = volume;
    return source;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    // Sideways gravity: each figure rests against the side its gravity scale points to.
    scene.physics2D().setGravity({20.0f, 0.0f});
    scene.physics2D().IgnoreLayerCollision(kFieldLayer, kFieldLayer);

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().setPosition({5.0f, 8.9f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 8.9f;
    camera.clearColor = {0.03f, 0.02f, 0.10f, 1};

    // ---- block templates ----
    // Walls are grass-topped earth: four units of texture across, twelve down, laid from the top
    // edge, so the grass runs along every wall's top and the earth never repeats under it.
    const Vector2 earthTiling{0.25f, 1.0f / 12.0f};
    GameObject& square = OutlineTemplate(scene, BlockKind::Square, Tag::Grass, 4, kPainted);
    Dress(*square.GetComponent<Renderer>(), "earth", earthTiling, kWallLayer);
    // Plus and minus areas: one sign a unit, so they differ by shape as well as colour.
    GameObject& plus = OutlineTemplate(scene, BlockKind::Plus, Tag::PlusArea, 4, kPlusBlue);
    Dress(*plus.GetComponent<Renderer>(), "plus", {1, 1}, kAreaLayer);
    GameObject& minus = OutlineTemplate(scene, BlockKind::Minus, Tag::MinusArea, 4, kMinusRed);
    Dress(*minus.GetComponent<Renderer>(), "minus", {1, 1}, kAreaLayer);
    GameObject& triangle = OutlineTemplate(scene, BlockKind::Triangle, Tag::Grass, 3, kPainted);
    Dress(*triangle.GetComponent<Renderer>(), "earth", earthTiling, kWallLayer);
    // Scoring blocks are golden gems; colour-change blocks a violet swirl that turns.
    GameObject& ellipse = ScaledTemplate(scene, BlockKind::GameEllipse, Tag::Platform, Shape::Ellipse, UnitEllipse(), kPainted,
                                         kScoringBlockPoints);
    Dress(*ellipse.GetComponent<Renderer>(), "round-gem", {1, 1}, kGemLayer);
    GameObject& changeColor = ScaledTemplate(scene, BlockKind::ChangeColor, Tag::ChangeColorPlatform, Shape::Box,
                                             {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, kPainted, 0);
    Dress(*changeColor.GetComponent<Renderer>(), TexturePainter::SwirlFrame(0), {1, 1}, kGemLayer);
    auto& swirl = changeColor.AddComponent<TextureCycle>();
    for (int i = 0; i < TexturePainter::kSwirlFrames; ++i) swirl.Frames.push_back(TexturePainter::SwirlFrame(i));
    GameObject& rhombus = ScaledTemplate(scene, BlockKind::Rhombus, Tag::Platform, Shape::Polygon,
                                         {{0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {-0.5f, 0.0f}}, kPainted,
                                         kScoringBlockPoints);
    Dress(*rhombus.GetComponent<Renderer>(), "gem", {1, 1}, kGemLayer);
    GameObject& live = LiveTemplate(scene);

    // ---- labels and buttons ----
    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    // The heads-up strip: score on the left, lives in the middle, the level on the right.
    GameObject& hudBar = scene.CreateObject("HudBar", &canvasObject);
    Place(hudBar, {0.5f, 1.0f}, {0, -90}, {engine::kCanvasSize.x, 180});
    hudBar.AddComponent<Image>().color = Style::kHudBar;
    Text& scoreText = Label(scene, canvasObject, "ScoreText", {0.0f, 1.0f}, {240, -90}, {440, 100}, 48, TextAlign::Left);
    scoreText.bold = true;
    Text& levelText = Label(scene, canvasObject, "LevelText", {1.0f, 1.0f}, {-240, -90}, {440, 100}, 48, TextAlign::Right);
    levelText.bold = true;

    std::vector<Ref<GameObject>> lifeIcons;
    for (int i = 0; i < 3; ++i) {
        GameObject& icon = scene.CreateObject("LiveImage" + std::to_string(i + 1), &canvasObject);
        Place(icon, {0.5f, 1.0f}, {-70.0f + 90.0f * static_cast<float>(i), -90}, {80, 80});
        auto& image = icon.AddComponent<Image>();
        image.icon = "heart";
        image.color = kHeart;
        lifeIcons.push_back(icon.ref());
    }
    Text& livesLabel = Label(scene, canvasObject, "LivesText", {0.5f, 1.0f}, {60, -90}, {160, 100}, 48, TextAlign::Left);
    livesLabel.bold = true;

    // The game-over card shows with the game-over buttons.
    // Top down: the title, this run's score and level, the records (a star each side of one this
    // run has beaten), the buttons.
    GameObject& gameOverCard = Style::Card(scene, canvasObject, "GameOverPanel", {0, 90}, {980, 1120});
    Text& gameOverText = Label(scene, canvasObject, "GameOverText", {0.5f, 0.5f}, {0, 555}, {920, 150}, 88);
    gameOverText.bold = true;
    gameOverText.color = Style::kGold;
    Text& runScore = Label(scene, canvasObject, "RunScore", {0.5f, 0.5f}, {0, 440}, {900, 120}, 72);
    runScore.bold = true;
    Text& runLevel = Label(scene, canvasObject, "RunLevel", {0.5f, 0.5f}, {0, 355}, {900, 90}, Style::kBodySize);
    Text& bestScore = Label(scene, canvasObject, "BestScore", {0.5f, 0.5f}, {0, 260}, {760, 80}, 52);
    Text& bestLevel = Label(scene, canvasObject, "BestLevel", {0.5f, 0.5f}, {0, 185}, {760, 80}, 52);
    const auto newBestMark = [&](const std::string& name, float y) -> GameObject& {
        GameObject& mark = scene.CreateObject(name, &canvasObject);
        for (const float x : {-420.0f, 420.0f}) {
            GameObject& star = scene.CreateObject(name + "Star", &mark);
            Place(star, {0.5f, 0.5f}, {x, y}, {56, 56});
            auto& look = star.AddComponent<Image>();
            look.icon = "star";
            look.color = Style::kGold;
        }
        return mark;
    };
    GameObject& newBestScore = newBestMark("NewBestScore", 260);
    GameObject& newBestLevel = newBestMark("NewBestLevel", 185);
    Text* restartText = nullptr;
    Text* quitText = nullptr;
    Button& restartButton =
        MakeButton(scene, canvasObject, "RestartButton", "RestartText", {0, 20}, &restartText, Style::kButtonSize, true);
    Button& menuButton = MakeButton(scene, canvasObject, "MenuButton", "MenuText", {0, -160}, nullptr);
    Button& quitButton = MakeButton(scene, canvasObject, "QuitButton", "QuitText", {0, -340}, &quitText);
    auto& showCard = gameOverCard.AddComponent<ShowWhileActive>();
    showCard.Watched = restartButton.gameObject().ref();
    if (auto* face = gameOverCard.transform().Find("GameOverPanelFace")) {
        face->gameObject().AddComponent<ShowWhileActive>().Watched = restartButton.gameObject().ref();
    }

    // ---- the figures ----
    // The angel is the plus figure: it may cross plus areas, the demon minus areas.
    GameObject& explose = BurstTemplate(scene, "Explose", kGold);
    // Every burst rings from one source, so bursts need no voices of their own.
    GameObject& sounds = scene.CreateObject("Sounds");
    explose.AddComponent<SoundOnStart>().Source = Sound(scene, sounds, "BurstSound", "burst", false, 0.5f).ref<AudioSource>();
    GameObject& angel = Figure(scene, "Angel", {9.4f, 3.5f, 0.0f}, 1.0f, {1.0f, 0.93f, 0.70f, 1}, true, explose);
    GameObject& demon = Figure(scene, "Demon", {0.6f, 3.5f, 0.0f}, -1.0f, {0.80f, 0.08f, 0.16f, 1}, false, explose);

    // Ghosts that show a colour-change swap as a slide, drawn just under the figures.
    const auto ghost = [&](const char* name, const char* texture) -> GameObject& {
        GameObject& g = scene.CreateObject(name);
        g.transform().setLocalScale({0.7f, 0.7f, 0.7f});
        auto& look = g.AddComponent<Renderer>();
        look.shape = Shape::Circle;
        look.material.color = kPainted;
        look.material.texture = texture;
        look.sortingOrder = kFigureLayer - 2;
        return g;
    };
    GameObject& angelGhost = ghost("AngelGhost", "angel");
    GameObject& demonGhost = ghost("DemonGhost", "demon");

    // ---- the run controller ----
    GameObject& holder = scene.CreateObject(Tag::GameController);
    holder.setTag(Tag::GameController);
    auto& gc = holder.AddComponent<GameController>();
    gc.Rhombus = rhombus.ref();
    gc.PlusObject = plus.ref();
    gc.MinusObject = minus.ref();
    gc.PlatformGrass = square.ref();
    gc.Ellipse = ellipse.ref();
    gc.TriangleObject = triangle.ref();
    gc.ChangeColor = changeColor.ref();
    gc.Live = live.ref();
    gc.LiveImages = lifeIcons;
    gc.Angel = angel.ref();
    gc.Demon = demon.ref();
    gc.ScoreText = scoreText.ref<Text>();
    gc.LevelText = levelText.ref<Text>();
    gc.RestartText = restartText->ref<Text>();
    gc.GameOverText = gameOverText.ref<Text>();
    gc.BestScore = bestScore.ref<Text>();
    gc.BestLevel = bestLevel.ref<Text>();
    gc.RestartButton = restartButton.ref<Button>();
    gc.MenuButton = menuButton.ref<Button>();
    gc.QuitButton = quitButton.ref<Button>();
    gc.QuitText = quitText->ref<Text>();
    gc.RunScore = runScore.ref<Text>();
    gc.RunLevel = runLevel.ref<Text>();
    gc.NewBestScore = newBestScore.ref();
    gc.NewBestLevel = newBestLevel.ref();
    gc.StartWait = 2.0f;
    gc.WavesWait = 1.0f;
    gc.SpawnPosition = {10.0f, 20.0f};
    gc.BgSound = Sound(scene, holder, "BgSound", "music", true, 0.45f).ref<AudioSource>();
    gc.JumpSound = Sound(scene, holder, "JumpSound", "jump", false, 0.45f).ref<AudioSource>();
    gc.GetLiveSound = Sound(scene, holder, "GetLiveSound", "life", false, 0.75f).ref<AudioSource>();
    gc.GameOverSound = Sound(scene, holder, "GameOverSound", "gameover", false, 0.8f).ref<AudioSource>();
    gc.HitSound = Sound(scene, holder, "HitSound", "hit", false, 0.8f).ref<AudioSource>();
    gc.LivesText = livesLabel.gameObject().ref();
    gc.UpdateScoreWait = 0.4f;
    Ref<GameController> run = gc.ref<GameController>();
    restartButton.AddListener([run] { if (run) run->RestartGame(); });
    menuButton.AddListener([run] { if (run) run->GoToMenu(); });
    quitButton.AddListener([run] { if (run) run->QuitGame(); });

    // ---- the player's input and movement ----
    // The detector sits before the movement on the same object, so a gesture read in a physics step
    // is acted on in that same step; the first run's hint between them sees the gesture before the
    // movement clears it.
    auto& swipe = holder.AddComponent<Swipe>();
    auto& hint = holder.AddComponent<FirstRunHint>();
    auto& movement = holder.AddComponent<PlayerController>();
    movement.Speed = 950.0f;
    movement.Boundary = {0.6f, 9.4f};
    movement.SwipeControll = swipe.ref<Swipe>();
    // The hint of the very first run, over the lower field where the balls are.
    GameObject& hintCard = Style::Card(scene, canvasObject, "FirstRunHint", {0, -290}, {940, 400});
    hintCard.GetComponent<Image>()->raycastTarget = false;  // a tap through it is the game's
    Text& hintText = Label(scene, hintCard, "FirstRunHintText", {0.5f, 0.5f}, {0, 0}, {880, 380}, 50);
    hintText.color = Style::kCaption;
    hint.Panel = hintCard.ref();
    hint.HintText = hintText.ref<Text>();
    hint.SwipeControll = swipe.ref<Swipe>();

    // ---- the next level's number, in the empty stretch between two levels ----
    Text& bannerText = Label(scene, canvasObject, "LevelBanner", {0.5f, 0.5f}, {0, 260}, {1000, 200}, 110);
    bannerText.bold = true;
    bannerText.color = Style::kGold;
    auto& banner = holder.AddComponent<LevelBanner>();
    banner.Banner = bannerText.ref<Text>();

    // ---- the impact of a lost life: a red flash over the field (under the panels) and a shake ----
    GameObject& flashLayer = scene.CreateObject("ImpactFlash", &canvasObject);
    Place(flashLayer, {0.5f, 0.5f}, {0, 0}, engine::kCanvasSize);
    auto& flash = flashLayer.AddComponent<Image>();
    auto& impact = holder.AddComponent<ImpactFeedback>();
    impact.CameraObject = cameraObject.ref();
    impact.FlashImage = flash.ref<Image>();
    gc.Impact = impact.ref<ImpactFeedback>();
    auto& slide = holder.AddComponent<SwapSlide>();
    slide.AngelGhost = angelGhost.ref();
    slide.DemonGhost = demonGhost.ref();
    gc.Slide = slide.ref<SwapSlide>();

    // ---- watching a run again: the game-over screen's offer, the mark and the fast-forward ----
    auto& replay = canvasObject.AddComponent<ReplayControls>();
    Button& watchButton = MakeButton(scene, canvasObject, "WatchButton", "WatchText", {0, -160}, nullptr);
    replay.WatchButton = watchButton.ref<Button>();
    replay.RestartButton = restartButton.ref<Button>();
    replay.MenuButton = menuButton.ref<Button>();
    replay.QuitButton = quitButton.ref<Button>();
    replay.Card = gameOverCard.ref();
    Ref<ReplayControls> controls = replay.ref<ReplayControls>();
    watchButton.AddListener([controls] { if (controls) controls->WatchRun(); });
    // The mark sits under the score at the top left, clear of the pause button; made before the
    // pause panel and the continue overlay, which cover them.
    GameObject& mark = scene.CreateObject("ReplayMark", &canvasObject);
    Place(mark, {0.5f, 0.5f}, {-320, 725}, {400, 96});
    auto& markLook = mark.AddComponent<Image>();
    markLook.color = {0.55f, 0.06f, 0.14f, 0.85f};
    markLook.cornerRadius = 48;
    Style::Disc(scene, mark, "ReplayMarkDot", {-155, 0}, 36, {1.0f, 0.35f, 0.38f, 1});
    Text& markText = Label(scene, mark, "ReplayMarkText", {0.5f, 0.5f}, {25, 0}, {310, 90}, 44);
    markText.bold = true;
    replay.Mark = mark.ref();
    replay.MarkText = markText.ref<Text>();
    Button& fast = MakeButton(scene, canvasObject, "FastForwardButton", "FastForwardText", {0, -830}, nullptr, {440, 130});
    replay.FastButton = fast.ref<Button>();
    fast.AddListener([controls] { if (controls) controls->ToggleFast(); });

    // ---- the pause button and its panel ----
    GameObject& pausePanel = Style::Shade(scene, canvasObject, "PauseMenuUI", 0.7f);
    // Where the platform cannot quit (a web page), no panel offers it, and its cards end above
    // the place the quit button would take.
    const engine::Application* app = scene.services().app;
    const bool canQuit = !app || app->CanQuit();
    GameObject& pauseCard =
        Style::Card(scene, pausePanel, "PauseCard", canQuit ? Vector2{0, 0} : Vector2{0, 100}, {800, canQuit ? 720.0f : 520.0f});
    // Made after the panel, so it stays on top of it and can close it again.
    Text* pauseIcon = nullptr;
    Button& pauseButton = MakeButton(scene, canvasObject, "PauseButton", "PauseIcon", {440, 730}, &pauseIcon, {130, 130});
    auto& pauseGlyph = pauseIcon->gameObject().AddComponent<Image>();
    pauseGlyph.icon = "pause";
    pauseGlyph.color = Style::kCaption;
    pauseIcon->gameObject().GetComponent<RectTransform>()->sizeDelta = {70, 70};
    auto& pauseMenu = canvasObject.AddComponent<PauseMenu>();
    pauseMenu.ResumeButton =
        MakeButton(scene, pausePanel, "ResumeButton", "ResumeText", {0, 200}, nullptr, Style::kButtonSize, true).ref<Button>();
    pauseMenu.MenuButton = MakeButton(scene, pausePanel, "PauseMenuButton", "PauseMenuText", {0, 0}, nullptr).ref<Button>();
    pauseMenu.QuitButton = MakeButton(scene, pausePanel, "PauseQuitButton", "PauseQuitText", {0, -200}, nullptr).ref<Button>();
    pauseMenu.PauseMenuUI = pausePanel.ref();
    pauseMenu.PauseButton = pauseButton.ref<Button>();
    gc.PauseButton = pauseButton.ref<Button>();
    Ref<PauseMenu> pause = pauseMenu.ref<PauseMenu>();
    pauseButton.AddListener([pause] { if (pause) pause->Pause(); });
    pauseMenu.ResumeButton->AddListener([pause] { if (pause) pause->Resume(); });
    pauseMenu.MenuButton->AddListener([run] { if (run) run->GoToMenu(); });
    pauseMenu.QuitButton->AddListener([run] { if (run) run->QuitGame(); });
    replay.PauseQuitButton = pauseMenu.QuitButton;
    replay.PauseCard = pauseCard.ref();

    // ---- the continue overlay ----
    GameObject& adPanel = Style::Shade(scene, canvasObject, "AdMenuUI", 0.75f);
    Style::Card(scene, adPanel, "AdCard", canQuit ? Vector2{0, 70} : Vector2{0, 165}, {940, canQuit ? 1420.0f : 1230.0f});
    auto& adLife = canvasObject.AddComponent<AdLifeMenu>();
    adLife.EndGameQuestion =
        Label(scene, adPanel, "EndGameQuestion", {0.5f, 0.5f}, {0, 620}, {840, 200}, Style::kBodySize).ref<Text>();
    // The countdown shrinks from 150 to 50 each second, always in the middle of its gold ring.
    Style::Disc(scene, adPanel, "TimerRing", {0, 330}, 300, Style::kGold);
    Style::Disc(scene, adPanel, "TimerFace", {0, 330}, 270, Style::kPanel);
    Text& timer = Label(scene, adPanel, "ResumeTimerText", {0.5f, 0.5f}, {0, 330}, {260, 260}, 150);
    timer.bold = true;
    timer.color = Style::kGold;
    adLife.ResumeTimerText = timer.ref<Text>();
    adLife.AdResumeButton =
        MakeButton(scene, adPanel, "AdResumeButton", "AdResumeText", {0, 60}, nullptr, Style::kButtonSize, true).ref<Button>();
    adLife.CancelButton = MakeButton(scene, adPanel, "CancelButton", "CancelText", {0, -130}, nullptr).ref<Button>();
    adLife.MenuButton = MakeButton(scene, adPanel, "AdMenuButton", "AdMenuText", {0, -320}, nullptr).ref<Button>();
    adLife.QuitButton = MakeButton(scene, adPanel, "AdQuitButton", "AdQuitText", {0, -510}, nullptr).ref<Button>();
    adLife.AdMenuUI = adPanel.ref();
    adLife.PauseButton = pauseButton.ref<Button>();
    Ref<AdLifeMenu> overlay = adLife.ref<AdLifeMenu>();
    adLife.AdResumeButton->AddListener([overlay] { if (overlay) overlay->NextLive(); });
    adLife.CancelButton->AddListener([overlay] { if (overlay) overlay->StartGameOver(); });
    adLife.MenuButton->AddListener([run] { if (run) run->GoToMenu(); });
    adLife.QuitButton->AddListener([run] { if (run) run->QuitGame(); });
    if (!canQuit) {
        pauseMenu.QuitButton->gameObject().SetActive(false);
        adLife.QuitButton->gameObject().SetActive(false);
    }


    // ---- field edges ----
    // The boundary holds every spawn row (levels reach about 65 units above the row) and ends a little
    // below the screen; whatever leaves it is gone.
    GameObject& boundary = scene.CreateObject(Tag::Boundary);
    boundary.setTag(Tag::Boundary);
    boundary.transform().setPosition({5.0f, 48.5f, 0.0f});
    boundary.AddComponent<BoxCollider2D>().size = {40.0f, 103.0f};
    boundary.AddComponent<BoxCollider3D>().size = {40.0f, 103.0f, 20.0f};
    boundary.AddComponent<BoundaryDestroy>();

    // The watcher is a strip whose lower edge is the bottom of the screen: a level's last block has
    // passed once it has slid below it.
    GameObject& watcher = scene.CreateObject("LastBlockWatcher");
    watcher.setTag(Tag::CenterTrigger);
    watcher.transform().setPosition({5.0f, 0.5f, 0.0f});
    watcher.AddComponent<BoxCollider2D>().size = {40.0f, 1.0f};
    watcher.AddComponent<BoxCollider3D>().size = {40.0f, 1.0f, 20.0f};
    watcher.AddComponent<LastLevelBlockWatcher>();

    // ---- the sky behind the field ----
    AddBackground(scene);
}

}  // namespace twinfall
