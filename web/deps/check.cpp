// Smoke check of the web dependencies: linked against every target of twinfall-web-deps.cmake, built
// to JavaScript and run under node by web/deps.sh before the prefix is kept. Each library is called
// for real and its answer compared; the first wrong answer ends the run with exit code 1.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <box2d/box2d.h>
#include <fmt/format.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

// Returns only when `ok` holds; otherwise std::exit ends the process on the spot, so callers need
// no error path and handles still open in them are not closed. `what` is built on every call,
// passing ones too, so its expression must be valid in both cases.
void require(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "deps check failed: %s\n", what.c_str());
    std::exit(1);
  }
}

void check_sqlite() {
  sqlite3* db = nullptr;
  // An in-memory database needs no file system, and it vanishes when closed.
  require(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite3_open(:memory:)");
  // One sqlite3_exec call runs all three statements in turn: the row goes in as 41 and the update
  // makes it 42, the value read back below.
  require(sqlite3_exec(db, "CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER); INSERT INTO kv VALUES('best', 41);"
                           "UPDATE kv SET v = v + 1;",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          std::string("sqlite3_exec: ") + sqlite3_errmsg(db));
  sqlite3_stmt* stmt = nullptr;
  require(sqlite3_prepare_v2(db, "SELECT v FROM kv WHERE k = ?", -1, &stmt, nullptr) == SQLITE_OK, "prepare");
  // Parameters count from 1, result columns from 0. SQLITE_STATIC makes SQLite keep the pointer
  // without copying, which suits a literal that outlives the statement.
  sqlite3_bind_text(stmt, 1, "best", -1, SQLITE_STATIC);
  require(sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 42, "select returns 42");
  // Must come before sqlite3_close, which refuses to close a connection that still has unfinalized
  // statements.
  sqlite3_finalize(stmt);
  require(sqlite3_threadsafe() == 0, "sqlite built single-threaded");
  sqlite3_close(db);
}

void check_box2d() {
  b2World world(b2Vec2(0.0f, -10.0f));
  b2BodyDef ground_def;
  b2Body* ground = world.CreateBody(&ground_def);
  b2PolygonShape ground_box;
  // SetAsBox takes half extents, so the ground spans y from -1 to 1. A body definition is static
  // by default, so it stays put.
  ground_box.SetAsBox(50.0f, 1.0f);
  ground->CreateFixture(&ground_box, 0.0f);

  b2BodyDef ball_def;
  ball_def.type = b2_dynamicBody;
  ball_def.position.Set(0.0f, 10.0f);
  b2Body* ball = world.CreateBody(&ball_def);
  b2CircleShape circle;
  circle.m_radius = 0.5f;
  ball->CreateFixture(&circle, 1.0f);
  // 240 steps of 1/60 s are 4 s of simulated time. Falling 8.5 units at 10 per second squared
  // takes about 1.3 s, which leaves time to settle.
  for (int i = 0; i < 240; ++i) world.Step(1.0f / 60.0f, 8, 3);
  const float y = ball->GetPosition().y;
  // The ground's top at 1 plus the radius 0.5 puts the resting centre near 1.5; the band allows
  // for solver tolerance.
  require(y > 1.3f && y < 1.7f, fmt::format("ball rests on the ground (y = {})", y));
}

void check_fmt_spdlog_json() {
  require(fmt::format("{:>5}|{:.2f}|{}", 42, 3.14159, "ok") == "   42|3.14|ok", "fmt::format");
  // Set only in the handler, so a call that returns normally fails the check too. fmt::runtime
  // postpones the format check to run time; a plain literal with this mismatch could be rejected
  // while compiling.
  bool threw = false;
  try {
    (void)fmt::format(fmt::runtime("{:d}"), "not a number");
  } catch (const fmt::format_error&) {
    threw = true;  // thrown inside libfmt, caught here: exceptions cross the library boundary
  }
  require(threw, "fmt::format_error caught");

  // The sink keeps a reference to this stream, so it is declared first and outlives sink and
  // logger.
  std::ostringstream out;
  auto sink = std::make_shared<spdlog::sinks::ostream_sink_st>(out);
  spdlog::logger logger("check", sink);
  // Level and message only: the default pattern's timestamp would make an exact comparison
  // impossible.
  logger.set_pattern("%l %v");
  logger.info("score {}", 1200);
  logger.flush();
  require(out.str() == "info score 1200\n", "spdlog line: " + out.str());
  spdlog::info("spdlog logs under node");

  const auto doc = nlohmann::json::parse(R"({"lives": 3, "names": ["a", "b"]})");
  require(doc.at("lives").get<int>() == 3 && doc.at("names").size() == 2, "nlohmann::json");
}

void check_sdl() {
  SDL_version v{};
  SDL_GetVersion(&v);
  // Compares the headers compiled against with the library linked in; a differing patch level is
  // accepted.
  require(v.major == SDL_MAJOR_VERSION && v.minor == SDL_MINOR_VERSION, "SDL_GetVersion");
  const SDL_version* mix = Mix_Linked_Version();
  require(mix->major == SDL_MIXER_MAJOR_VERSION && mix->minor == SDL_MIXER_MINOR_VERSION, "Mix_Linked_Version");
  // Links the mixer's music and chunk paths the game calls, with all they refer to.
  require(Mix_LoadMUS_RW(nullptr, 0) == nullptr && Mix_QuickLoad_RAW(nullptr, 0) == nullptr, "Mix_LoadMUS_RW");
  const SDL_version* img = IMG_Linked_Version();
  require(img->major == SDL_IMAGE_MAJOR_VERSION && img->minor == SDL_IMAGE_MINOR_VERSION, "IMG_Linked_Version");
  // FreeType has to be initialised before its version can be queried.
  require(TTF_Init() == 0, std::string("TTF_Init: ") + SDL_GetError());
  int ft_major = 0, ft_minor = 0, ft_patch = 0;
  TTF_GetFreeTypeVersion(&ft_major, &ft_minor, &ft_patch);
  int hb_major = 0, hb_minor = 0, hb_patch = 0;
  TTF_GetHarfBuzzVersion(&hb_major, &hb_minor, &hb_patch);
  require(ft_major == 2 && hb_major > 0, "TTF_GetFreeTypeVersion / TTF_GetHarfBuzzVersion");
  TTF_Quit();

  // The game saves screenshots as PNG: a 4x2 surface through miniz into memory.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 32, SDL_PIXELFORMAT_RGBA32);
  require(surface != nullptr, "SDL_CreateRGBSurfaceWithFormat");
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 30, 60, 255));
  // A memory RWops cannot grow, so the whole PNG must fit here; the raw pixels are just 4 * 2 * 4
  // = 32 bytes.
  unsigned char buffer[4096] = {};
  SDL_RWops* rw = SDL_RWFromMem(buffer, sizeof buffer);
  // The last argument 0 leaves `rw` open, so it is closed separately below.
  require(IMG_SavePNG_RW(surface, rw, 0) == 0, std::string("IMG_SavePNG_RW: ") + SDL_GetError());
  SDL_RWclose(rw);
  require(std::memcmp(buffer, "\x89PNG\r\n\x1a\n", 8) == 0, "PNG signature");
  // Passes the full buffer rather than the encoded length; the decoder stops at the PNG's end
  // chunk, before the zero tail.
  SDL_RWops* in = SDL_RWFromConstMem(buffer, sizeof buffer);
  SDL_Surface* loaded = IMG_LoadPNG_RW(in);
  SDL_RWclose(in);
  // Compares the size only, not the pixel colours.
  require(loaded != nullptr && loaded->w == 4 && loaded->h == 2, "PNG read back");
  SDL_FreeSurface(loaded);
  SDL_FreeSurface(surface);
  std::printf("SDL %d.%d.%d, SDL_mixer %d.%d.%d, SDL_image %d.%d.%d, FreeType %d.%d.%d, HarfBuzz %d.%d.%d\n",
              v.major, v.minor, v.patch, mix->major, mix->minor, mix->patch, img->major, img->minor, img->patch,
              ft_major, ft_minor, ft_patch, hb_major, hb_minor, hb_patch);
}

}  // namespace

int main() {
  check_sqlite();
  check_box2d();
  check_fmt_spdlog_json();
  check_sdl();
  // Reached only when every check has returned, since a failed one exits with 1.
  std::printf("deps ok\n");
  return 0;
}
