// The game scene's layout and field values. World: the play field runs from x 0 to 10 and the camera
// frames y 0 to 17.8; levels are spawned from the row at y 20 upward. Every shape is a trigger:
// nothing in the game pushes anything else.

#include "scenes/GameScene.h"

#include "scenes/Background.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/GameController.h"
#include "engine/Audio.h"
#include "engine/Physics2D.h"
#include "engine/Physics3D.h"
#include "engine/Rendering.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "player/PlayerController.h"
#include "player/PlayerDestroy.h"
#include "player/PlayerDestroy3D.h"
#include "player/Swipe.h"
#include "screens/AdLifeMenu.h"
#include "screens/PauseMenu.h"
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

constexpr Color kEarth{0.42f, 0.30f, 0.20f, 1};
constexpr Color kGrass{0.36f, 0.66f, 0.28f, 1};
constexpr Color kPlusBlue{0.62f, 0.80f, 1.00f, 0.85f};
constexpr Color kMinusRed{0.86f, 0.22f, 0.24f, 0.85f};
constexpr Color kViolet{0.56f, 0.30f, 0.86f, 0.9f};
constexpr Color kGold{1.00f, 0.82f, 0.30f, 1};
constexpr Color kHeart{0.95f, 0.25f, 0.40f, 1};

/// A block template moving on a 2D body: dynamic (so the static areas report it), no gravity, no damping.
GameObject& BlockTemplate(Scene& scene, const std::string& name, const std::string& tag, int points = 0) {
    GameObject& block = scene.CreateTemplate(name);
    block.setTag(tag);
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
    GameObject& live = scene.CreateTemplate("Live");
    live.setTag("Live");
    live.AddComponent<Rigidbody3D>();
    live.AddComponent<SphereCollider3D>().radius = 0.5f;
    auto& look = live.AddComponent<Renderer>();
    look.shape = Shape::Mesh3D;
    look.mesh = "heart";
    look.material.color = kHeart;
    live.AddComponent<Mover3D>().Speed = kBlockSpeed;
    return live;
}

/// A short burst effect that drifts with the velocity given to its body and removes itself.
GameObject& BurstTemplate(Scene& scene, const std::string& name, Color color) {
    GameObject& burst = scene.CreateTemplate(name);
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
    return burst;
}

/// A figure: a ball on a dynamic body pulled sideways by its gravity scale, with its contact
/// handlers and a hidden "Explosive" burst that the death sequence shows.
GameObject& Figure(Scene& scene, const std::string& name, Vector3 at, float gravityScale, Color color, bool isPlus,
                   GameObject& explose) {
    GameObject& figure = scene.CreateObject(name);
    figure.setTag("Player");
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
    auto& look = figure.AddComponent<Renderer>();
    look.shape = Shape::Circle;
    look.material.color = color;
    look.material.texture = name == "Angel" ? "angel" : "demon";
    look.sortingOrder = 10;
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
    return figure;
}

RectTransform& Place(GameObject& element, Vector2 anchor, Vector2 position, Vector2 size) {
    auto& rect = element.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

Text& Label(Scene& scene, GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
            Vector2 size, float fontSize, TextAlign align = TextAlign::Center) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, anchor, position, size);
    auto& text = element.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = align;
    return text;
}

/// A rounded button with its caption on a child label; returns the button and sets `caption`.
Button& MakeButton(Scene& scene, GameObject& parent, const std::string& name, const std::string& captionName,
                   Vector2 position, Text** caption, Vector2 size = {620, 150}) {
    GameObject& element = scene.CreateObject(name, &parent);
    Place(element, {0.5f, 0.5f}, position, size);
    auto& background = element.AddComponent<Image>();
    background.color = {0.20f, 0.16f, 0.38f, 0.95f};
    background.cornerRadius = 40;
    background.raycastTarget = true;
    auto& button = element.AddComponent<Button>();
    Text& label = Label(scene, element, captionName, {0.5f, 0.5f}, {0, 0}, {size.x - 20, size.y - 20}, 64);
    label.bold = true;
    if (caption) *caption = &label;
    return button;
}

AudioSource& Sound(Scene& scene, GameObject& parent, const std::string& name, const std::string& clip, bool loop) {
    GameObject& holder = scene.CreateObject(name, &parent);
    auto& source = holder.AddComponent<AudioSource>();
    source.clip = clip;
    source.loop = loop;
    return source;
}

}  // namespace

void BuildGameScene(Scene& scene) {
    // Sideways gravity: each figure rests against the side its gravity scale points to.
    scene.physics2D().setGravity({20.0f, 0.0f});

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.transform().setPosition({5.0f, 8.9f, -10.0f});
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.orthographicSize = 8.9f;
    camera.clearColor = {0.03f, 0.02f, 0.10f, 1};

    // ---- block templates ----
    GameObject& square = OutlineTemplate(scene, "Square", "Grass", 4, kEarth);
    GameObject& plus = OutlineTemplate(scene, "Plus", "PlusArea", 4, kPlusBlue);
    GameObject& minus = OutlineTemplate(scene, "Minus", "MinusArea", 4, kMinusRed);
    GameObject& triangle = OutlineTemplate(scene, "Triangle", "Grass", 3, kGrass);
    GameObject& ellipse = ScaledTemplate(scene, "GameEllipse", "Platform", Shape::Ellipse, UnitEllipse(), kGold,
                                         kScoringBlockPoints);
    GameObject& changeColor = ScaledTemplate(scene, "ChangeColor", "ChangeColorPlatform", Shape::Box,
                                             {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}, kViolet, 0);
    GameObject& rhombus = ScaledTemplate(scene, "Rhombus", "Platform", Shape::Polygon,
                                         {{0.0f, -0.5f}, {0.5f, 0.0f}, {0.0f, 0.5f}, {-0.5f, 0.0f}}, kGold,
                                         kScoringBlockPoints);
    GameObject& live = LiveTemplate(scene);

    // ---- labels and buttons ----
    GameObject& canvasObject = scene.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    Text& scoreText = Label(scene, canvasObject, "ScoreText", {0.0f, 1.0f}, {250, -90}, {460, 100}, 60, TextAlign::Left);
    Text& levelText = Label(scene, canvasObject, "LevelText", {1.0f, 1.0f}, {-250, -90}, {460, 100}, 60, TextAlign::Right);

    std::vector<Ref<GameObject>> lifeIcons;
    for (int i = 0; i < 3; ++i) {
        GameObject& icon = scene.CreateObject("LiveImage" + std::to_string(i + 1), &canvasObject);
        Place(icon, {0.5f, 1.0f}, {-70.0f + 90.0f * static_cast<float>(i), -90}, {80, 80});
        auto& image = icon.AddComponent<Image>();
        image.icon = "heart";
        image.color = kHeart;
        lifeIcons.push_back(icon.ref());
    }
    Text& livesLabel = Label(scene, canvasObject, "LivesText", {0.5f, 1.0f}, {60, -90}, {160, 100}, 60, TextAlign::Left);

    Text& gameOverText = Label(scene, canvasObject, "GameOverText", {0.5f, 0.5f}, {0, 520}, {1000, 160}, 110);
    gameOverText.bold = true;
    Text& bestScore = Label(scene, canvasObject, "BestScore", {0.5f, 0.5f}, {0, 360}, {1000, 100}, 64);
    Text& bestLevel = Label(scene, canvasObject, "BestLevel", {0.5f, 0.5f}, {0, 260}, {1000, 100}, 64);
    Text* restartText = nullptr;
    Text* quitText = nullptr;
    Button& restartButton = MakeButton(scene, canvasObject, "RestartButton", "RestartText", {0, 40}, &restartText);
    Button& menuButton = MakeButton(scene, canvasObject, "MenuButton", "MenuText", {0, -150}, nullptr);
    Button& quitButton = MakeButton(scene, canvasObject, "QuitButton", "QuitText", {0, -340}, &quitText);

    // ---- the figures ----
    // The angel is the plus figure: it may cross plus areas, the demon minus areas.
    GameObject& explose = BurstTemplate(scene, "Explose", kGold);
    GameObject& angel = Figure(scene, "Angel", {9.4f, 3.5f, 0.0f}, 1.0f, {1.0f, 0.93f, 0.70f, 1}, true, explose);
    GameObject& demon = Figure(scene, "Demon", {0.6f, 3.5f, 0.0f}, -1.0f, {0.80f, 0.08f, 0.16f, 1}, false, explose);

    // ---- the run controller ----
    GameObject& holder = scene.CreateObject("GameController");
    holder.setTag("GameController");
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
    gc.StartWait = 2.0f;
    gc.WavesWait = 1.0f;
    gc.SpawnPosition = {10.0f, 20.0f};
    gc.BgSound = Sound(scene, holder, "BgSound", "music", true).ref<AudioSource>();
    gc.JumpSound = Sound(scene, holder, "JumpSound", "jump", false).ref<AudioSource>();
    gc.GetLiveSound = Sound(scene, holder, "GetLiveSound", "life", false).ref<AudioSource>();
    gc.GameOverSound = Sound(scene, holder, "GameOverSound", "gameover", false).ref<AudioSource>();
    gc.LivesText = livesLabel.gameObject().ref();
    gc.UpdateScoreWait = 0.4f;
    Ref<GameController> run = gc.ref<GameController>();
    restartButton.AddListener([run] { if (run) run->RestartGame(); });
    menuButton.AddListener([run] { if (run) run->GoToMenu(); });
    quitButton.AddListener([run] { if (run) run->QuitGame(); });

    // ---- the player's input and movement ----
    // The detector sits before the movement on the same object, so a gesture read in a physics step
    // is acted on in that same step.
    auto& swipe = holder.AddComponent<Swipe>();
    auto& movement = holder.AddComponent<PlayerController>();
    movement.Speed = 950.0f;
    movement.Boundary = {0.6f, 9.4f};
    movement.SwipeControll = swipe.ref<Swipe>();

    // ---- the pause button and its panel ----
    GameObject& pausePanel = scene.CreateObject("PauseMenuUI", &canvasObject);
    Place(pausePanel, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    auto& pauseShade = pausePanel.AddComponent<Image>();
    pauseShade.color = {0.0f, 0.0f, 0.05f, 0.7f};
    pauseShade.raycastTarget = true;
    // Made after the panel, so it stays on top of it and can close it again.
    Button& pauseButton = MakeButton(scene, canvasObject, "PauseButton", "PauseIcon", {430, 740}, nullptr, {140, 140});
    pauseButton.GetComponent<Image>()->icon = "pause";
    auto& pauseMenu = canvasObject.AddComponent<PauseMenu>();
    pauseMenu.ResumeButton = MakeButton(scene, pausePanel, "ResumeButton", "ResumeText", {0, 200}, nullptr).ref<Button>();
    pauseMenu.MenuButton = MakeButton(scene, pausePanel, "PauseMenuButton", "PauseMenuText", {0, 0}, nullptr).ref<Button>();
    pauseMenu.QuitButton = MakeButton(scene, pausePanel, "PauseQuitButton", "PauseQuitText", {0, -200}, nullptr).ref<Button>();
    pauseMenu.PauseMenuUI = pausePanel.ref();
    pauseMenu.PauseButton = pauseButton.ref<Button>();
    Ref<PauseMenu> pause = pauseMenu.ref<PauseMenu>();
    pauseButton.AddListener([pause] { if (pause) pause->Pause(); });
    pauseMenu.ResumeButton->AddListener([pause] { if (pause) pause->Resume(); });
    pauseMenu.MenuButton->AddListener([run] { if (run) run->GoToMenu(); });
    pauseMenu.QuitButton->AddListener([run] { if (run) run->QuitGame(); });

    // ---- the continue overlay ----
    GameObject& adPanel = scene.CreateObject("AdMenuUI", &canvasObject);
    Place(adPanel, {0.5f, 0.5f}, {0, 0}, {1080, 1920});
    auto& adShade = adPanel.AddComponent<Image>();
    adShade.color = {0.0f, 0.0f, 0.05f, 0.75f};
    adShade.raycastTarget = true;
    auto& adLife = canvasObject.AddComponent<AdLifeMenu>();
    adLife.EndGameQuestion = Label(scene, adPanel, "EndGameQuestion", {0.5f, 0.5f}, {0, 620}, {1000, 200}, 72).ref<Text>();
    Text& timer = Label(scene, adPanel, "ResumeTimerText", {0.5f, 0.5f}, {0, 330}, {600, 300}, 150);
    timer.bold = true;
    adLife.ResumeTimerText = timer.ref<Text>();
    adLife.AdResumeButton = MakeButton(scene, adPanel, "AdResumeButton", "AdResumeText", {0, 60}, nullptr).ref<Button>();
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

    // ---- field edges ----
    // The boundary holds every spawn row (levels reach about 65 units above the row) and ends a little
    // below the screen; whatever leaves it is gone.
    GameObject& boundary = scene.CreateObject("Boundary");
    boundary.setTag("Boundary");
    boundary.transform().setPosition({5.0f, 48.5f, 0.0f});
    boundary.AddComponent<BoxCollider2D>().size = {40.0f, 103.0f};
    boundary.AddComponent<BoxCollider3D>().size = {40.0f, 103.0f, 20.0f};
    boundary.AddComponent<BoundaryDestroy>();

    // The watcher is a strip whose lower edge is the bottom of the screen: a level's last block has
    // passed once it has slid below it.
    GameObject& watcher = scene.CreateObject("LastBlockWatcher");
    watcher.setTag("CenterTrigger");
    watcher.transform().setPosition({5.0f, 0.5f, 0.0f});
    watcher.AddComponent<BoxCollider2D>().size = {40.0f, 1.0f};
    watcher.AddComponent<BoxCollider3D>().size = {40.0f, 1.0f, 20.0f};
    watcher.AddComponent<LastLevelBlockWatcher>();

    // ---- the sky behind the field ----
    AddBackground(scene);
}

}  // namespace twinfall
