// Labels as the font draws them: U+0336 as a stroke in every script, the face chosen by the
// language, wrapping, the texture cache, faces read from their mapped files, and what happens
// without fonts.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "TextRenderer.h"

using namespace engine;

namespace {

/// The text with U+0336 after every character, as struck-through labels carry it.
std::string Struck(const std::string& text) {
    // UTF-8 continuation bytes have 10 as their top two bits, so the mark goes in only where the
    // next byte starts a new character or the text ends. For "ü", bytes C3 BC, nothing follows C3
    // because BC is a continuation; the mark comes after BC. Adding it after each byte would split
    // the character and leave invalid UTF-8.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (i + 1 == text.size() || (static_cast<unsigned char>(text[i + 1]) & 0xC0) != 0x80) out += "\u0336";
    }
    return out;
}

// Owns a rendered label and reads its alpha, so a test can find a stroke by looking for long
// opaque rows. The pixel reads assume 32 bits a pixel with alpha in the top byte.
struct Surface {
    engine::SurfacePtr owned;
    // Must stay declared after owned: members are initialised in declaration order, and s is read
    // from owned once the pointer has been moved into it. It is null when rendering gave no
    // surface, so tests check it before reading pixels.
    SDL_Surface* s;
    explicit Surface(engine::SurfacePtr surface) : owned(std::move(surface)), s(owned.get()) {}
    uint8_t Alpha(int x, int y) const {
        // The pitch is in bytes and may exceed w * 4, so the row is found on a byte pointer before
        // the cast to pixels.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        return static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    }
    /// The longest run of solid pixels in a row.
    int SolidRun(int y, int* start = nullptr) const {
        int best = 0, run = 0;
        for (int x = 0; x < s->w; ++x) {
            // Only full alpha counts, so a soft, antialiased edge pixel ends the run.
            run = Alpha(x, y) == 255 ? run + 1 : 0;
            if (run > best) {
                best = run;
                // x is the last pixel of the run so far: a run of 3 ending at x = 9 starts at 7.
                // With equal runs the leftmost one is kept, because best must be exceeded.
                if (start) *start = x - run + 1;
            }
        }
        return best;
    }
    /// The row with the longest solid run.
    int StrokeRow(int* run, int* start) const {
        // Stays -1 when the label has no solid pixel; run is then 0 and start is left as the
        // caller set it.
        int bestRow = -1;
        *run = 0;
        for (int y = 0; y < s->h; ++y) {
            int from = 0;
            const int r = SolidRun(y, &from);
            // Strictly longer, so of several equally long rows in a thick stroke the topmost is
            // returned.
            if (r > *run) {
                *run = r;
                *start = from;
                bestRow = y;
            }
        }
        return bestRow;
    }
};

// One renderer serves the whole suite, so the chosen face and the cached labels carry over from
// one test to the next. A test that changes the face sets Japanese again before it ends.
class TextRendererTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { fonts_ = std::make_unique<TextRenderer>(); }
    static void TearDownTestSuite() { fonts_.reset(); }
    TextRenderer& fonts() { return *fonts_; }
    static std::unique_ptr<TextRenderer> fonts_;
    TextStyle style_{40, {1, 1, 1, 1}};
};
// StrikeTest inherits this same pointer; googletest runs the set-up and tear-down once for each of
// the two suites, so each gets a fresh renderer.
std::unique_ptr<TextRenderer> TextRendererTest::fonts_;

struct Script {
    const char* name;
    const char* text;
};

// Joins the shared renderer with one Script for each run of the test.
class StrikeTest : public TextRendererTest, public ::testing::WithParamInterface<Script> {};

TEST_P(StrikeTest, EveryScriptGetsOneStrokeAcrossTheWholeLabel) {
    ASSERT_TRUE(fonts().ok()) << fonts().error();
    const std::string plain = GetParam().text;
    const std::string struck = Struck(plain);
    // The font has no glyph for U+0336: left in, it would show as a box and widen the label.
    EXPECT_EQ(fonts().MeasureWidth(struck, style_), fonts().MeasureWidth(plain, style_));

    Surface a(fonts().RenderSurface(plain, style_));
    Surface b(fonts().RenderSurface(struck, style_));
    ASSERT_TRUE(a.s && b.s);
    // Equal widths let a row and a run found in one label be compared with the other.
    ASSERT_EQ(a.s->w, b.s->w);
    int run = 0, start = 0;
    const int row = b.StrokeRow(&run, &start);
    // Nine tenths leaves room for blank or soft pixels at both ends: a label 200 pixels wide needs
    // a run of 180.
    EXPECT_GE(run, b.s->w * 9 / 10) << "the stroke should cross every glyph";
    // Looks at the same row without the stroke, so that a long bar belonging to a glyph is not
    // taken for it.
    EXPECT_LT(a.SolidRun(row), b.s->w / 2) << "the plain label has no such line";
    // Through the body of the glyphs: below the top of the line and above its baseline.
    EXPECT_GT(row, b.s->h / 5);
    // In a label 60 pixels high the two bounds admit rows 13 to 44.
    EXPECT_LT(row, b.s->h * 3 / 4);
}

// The last argument turns each script's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scripts, StrikeTest,
                         ::testing::Values(Script{"latin", "Level 5"}, Script{"cyrillic", "Уровень"},
                                           Script{"han", "遊戲結束"}, Script{"kana", "レベル"},
                                           Script{"hangul", "레벨"}, Script{"turkish", "Türkçe"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The widths of "a" and "ab" give the left and right edges of the b. With 22 and 45, the stroke
// must start at 21 or later, end by 46 and be at least 17 pixels long; the c after it would show a
// stroke that runs on too far.
TEST_F(TextRendererTest, AStrokeCrossesOnlyTheLetterItFollows) {
    const int a = fonts().MeasureWidth("a", style_);
    const int ab = fonts().MeasureWidth("ab", style_);
    Surface s(fonts().RenderSurface("ab\u0336c", style_));
    ASSERT_TRUE(s.s);
    int run = 0, start = 0;
    s.StrokeRow(&run, &start);
    EXPECT_GE(start, a - 1);
    EXPECT_LE(start + run, ab + 1);
    EXPECT_GE(run, (ab - a) * 3 / 4);
}

TEST_F(TextRendererTest, TheFaceDrawsHanCharactersTheWayTheLanguageWritesThem) {
    // 直 is drawn differently in Japanese and in Chinese; 骨 differently in simplified and traditional.
    const auto pixels = [&](FontFace face, const char* text) {
        // The face is state of the shared renderer, so it has to be set before each rendering.
        fonts().SetFace(face);
        Surface s(fonts().RenderSurface(text, style_));
        // Copies the pixels out, since the surface is released when the lambda returns.
        std::string bytes(static_cast<const char*>(s.s->pixels), static_cast<size_t>(s.s->pitch * s.s->h));
        return bytes;
    };
    EXPECT_NE(pixels(FontFace::Japanese, "直"), pixels(FontFace::SimplifiedChinese, "直"));
    EXPECT_NE(pixels(FontFace::SimplifiedChinese, "骨"), pixels(FontFace::TraditionalChinese, "骨"));
    fonts().SetFace(FontFace::Japanese);
}

// Kana or hangul in a text decides the face whatever SetFace chose. Han characters alone, or Latin
// letters, do not tell the language, so those texts keep the face that was set.
TEST_F(TextRendererTest, KanaAndHangulChooseTheirOwnFace) {
    fonts().SetFace(FontFace::SimplifiedChinese);
    EXPECT_EQ(fonts().FaceFor("日本語 にほんご"), FontFace::Japanese);
    EXPECT_EQ(fonts().FaceFor("한국어"), FontFace::Korean);
    EXPECT_EQ(fonts().FaceFor("简体中文"), FontFace::SimplifiedChinese);
    EXPECT_EQ(fonts().FaceFor("Level"), FontFace::SimplifiedChinese);
    fonts().SetFace(FontFace::Japanese);
}

TEST_F(TextRendererTest, LongLabelsWrapInsideTheirBox) {
    TextStyle narrow = style_;
    narrow.wrapWidth = 220;
    const std::string text = "Catch the plus areas and avoid the walls";
    Surface one(fonts().RenderSurface(text, style_));
    Surface wrapped(fonts().RenderSurface(text, narrow));
    EXPECT_LE(wrapped.s->w, 220);
    // The height is compared with the same text on one line: if that is 58 pixels high, the
    // wrapped label must reach 174, which takes at least three lines.
    EXPECT_GE(wrapped.s->h, 3 * one.s->h);
}

TEST_F(TextRendererTest, DrawingALabelAgainReusesItsTextureAndUnusedOnesAreDropped) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
    ASSERT_TRUE(r);
    // The 200 draws use just four different texts, "Score 10" and "Score 0" to "Score 2", so four
    // cached labels show that textures are reused from frame to frame.
    for (int frame = 0; frame < 100; ++frame) {
        fonts().Draw(r, "Score 10", style_, 0, 0, 200, 100);
        fonts().Draw(r, "Score " + std::to_string(frame % 3), style_, 0, 0, 200, 100);
        fonts().EndFrame();
    }
    EXPECT_EQ(fonts().cachedLabels(), 4u);
    // Frames that end without drawing anything let the labels age; the extra 60 take them well
    // past the limit.
    for (long frame = 0; frame < TextRenderer::kEvictFrames + 60; ++frame) fonts().EndFrame();
    EXPECT_EQ(fonts().cachedLabels(), 0u);
    // The shared renderer outlives r, and destroying r frees its textures, so none may remain in
    // the cache. A failed expectation above does not end the test, hence the explicit call.
    fonts().ClearCache();
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(target);
}

#if defined(__linux__)
/// Kilobytes of `path` mapped into this process that are resident in it; -1 when it is not mapped.
long MappedKilobytes(const std::string& path) {
    std::ifstream smaps("/proc/self/smaps");
    long kilobytes = -1;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        // A mapping's header starts with an address range and holds a device number, as in
        // "7f00-7f10 r--p 0000 08:01 42 /a.ttc": a colon somewhere, and a dash before the first
        // space. A field such as "Rss: 12 kB" has no dash and fails.
        const bool header = !line.empty() && line.find(':') != std::string::npos && line.find('-') < line.find(' ');
        if (header) {
            inside = line.size() >= path.size() && line.compare(line.size() - path.size(), path.size(), path) == 0;
            // Moves from -1 to 0 at the first match, so a file that is mapped with no resident
            // pages differs from one not mapped. Further mappings of the file add to the sum.
            if (inside && kilobytes < 0) kilobytes = 0;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            std::istringstream in(line.substr(4));
            long kb = 0;
            in >> kb;
            kilobytes += kb;
        }
    }
    return kilobytes;
}

// Copies row by row without the padding the pitch may add, so two labels compare by their visible
// pixels alone.
std::vector<uint32_t> PixelsOf(const Surface& label) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < label.s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(label.s->pixels) + y * label.s->pitch);
        pixels.insert(pixels.end(), row, row + label.s->w);
    }
    return pixels;
}

TEST(FontFileTest, AFaceReadsItsFileWhereItLiesAndGivesItsPagesBackAfterDrawing) {
    struct Case {
        const char* what;
        const char* text;
        /// The face the label comes from: the main one, or the first fallback.
        bool fallback;
    };
    const Case cases[] = {{"the main face", "Score 1234 スコア", false},
                          {"a fallback face, for letters the main one lacks", "başlat", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own renderer, so no label drawn for the other case is in its cache.
        TextRenderer text;
        ASSERT_TRUE(text.ok()) << text.error();
        if (c.fallback) {
            ASSERT_FALSE(text.fallbackFiles().empty());
        }
        const std::string path = c.fallback ? text.fallbackFiles()[0].path : text.file(text.face()).path;
        SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 400, 100, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
        ASSERT_TRUE(r);
        const TextStyle style{40, {1, 1, 1, 1}};
        text.Draw(r, c.text, style, 0, 0, 400, 100);
        Surface before(text.RenderSurface(c.text, style));
        ASSERT_TRUE(before.s);
        // Zero passes here, as the file need only be mapped; after the frames below, exactly 0
        // means still mapped but with no page resident.
        EXPECT_GE(MappedKilobytes(path), 0) << path << " is not mapped: its face was copied";
        // Once a second of frames after new labels, the pages they read go back to the file cache.
        for (int frame = 0; frame < 60; ++frame) text.EndFrame();
        EXPECT_EQ(MappedKilobytes(path), 0);
        // They are read again from the file as a label needs them, the same.
        text.Draw(r, std::string(c.text) + " 2", style, 0, 0, 400, 100);
        // The " 2" in the draw above makes a label the cache does not hold, which forces new glyph
        // work; this one repeats the first text for comparison.
        Surface after(text.RenderSurface(c.text, style));
        ASSERT_TRUE(after.s);
        // The sizes are checked first because the flat pixel lists do not record where rows end.
        ASSERT_EQ(after.s->w, before.s->w);
        ASSERT_EQ(after.s->h, before.s->h);
        EXPECT_EQ(PixelsOf(after), PixelsOf(before));
        // The textures must go before r does, since text is destroyed only at the end of the loop
        // body.
        text.ClearCache();
        SDL_DestroyRenderer(r);
        SDL_FreeSurface(target);
    }
}
#endif

TEST(FontLookupTest, WithoutAnyFontTheErrorNamesThePackagesToInstall) {
    FontSettings none;
    none.useFontconfig = false;
    none.searchList = {"/nonexistent/NotoSansCJK-Regular.ttc"};
    none.fallbackList = {"/nonexistent/DejaVuSans.ttf"};
    FontSettings badFile;
    // Everything else keeps its default, so this also checks that a named file that cannot be
    // opened is an error and is not replaced by a font found elsewhere.
    badFile.fontFile = "/nonexistent/font.ttf";
    for (const FontSettings& settings : {none, badFile}) {
        TextRenderer text(settings);
        EXPECT_FALSE(text.ok());
        EXPECT_NE(text.error().find("fonts-noto-cjk fonts-dejavu-core"), std::string::npos) << text.error();
    }
}

TEST(FontLookupTest, WithoutNotoSansCjkLatinLabelsStillWorkAndTheLogSaysWhy) {
    FontSettings latin;
    latin.useFontconfig = false;
    latin.searchList = {};
    latin.fallbackList = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
    // Created before the renderer, so that lines logged while it looks for fonts are captured.
    LogCapture log;
    TextRenderer text(latin);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_FALSE(text.coversCjk());
    Surface s(text.RenderSurface("Уровень", {32}));
    EXPECT_TRUE(s.s);
    int mentions = 0;
    // Each line that names the package adds 1, so the total also catches a repeated message.
    for (const LogLine& l : log.lines()) mentions += l.text.find("fonts-noto-cjk") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST(FontLookupTest, TheSearchListFindsTheCollectionWithoutFontconfig) {
    FontSettings listed;
    listed.useFontconfig = false;
    TextRenderer text(listed);
    ASSERT_TRUE(text.ok()) << text.error();
    EXPECT_TRUE(text.coversCjk());
    // A collection file holds several faces, and the index picks one of them.
    EXPECT_EQ(text.file(FontFace::TraditionalChinese).index, 3);
    EXPECT_EQ(text.file(FontFace::Korean).index, 1);
}

TEST(FontLookupTest, CharactersTheFaceLacksFallBackToTheFacesOfTheList) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string turkish = "oyunu başlat, mağaza, çıkış";
    // A fixed list of files, as the browser ships them: no fontconfig.
    FontSettings listed;
    listed.useFontconfig = false;
    // The first file does not exist and must be skipped without an error, which leaves one
    // fallback file.
    listed.fallbackList = {"/nonexistent/NotoSans-Regular.ttf", dejavu};
    FontSettings bare = listed;
    bare.fallbackList = {};
    FontSettings explicitFile = listed;
    explicitFile.fontFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    FontSettings system;  // fontconfig's fallback families, then the default list
    TextRenderer withList(listed), without(bare), withFile(explicitFile), withFontconfig(system);
    for (TextRenderer* t : {&withList, &without, &withFile, &withFontconfig}) ASSERT_TRUE(t->ok()) << t->error();

    // Missing characters come once each, in order of first appearance: ş from "başlat", ğ from
    // "mağaza", ı from "çıkış", whose own ş is not repeated.
    EXPECT_EQ(without.MissingGlyphs(turkish), U"şğı") << "Noto Sans CJK has no ğ, ş or ı";
    ASSERT_EQ(withList.fallbackFiles().size(), 1u);
    EXPECT_EQ(withList.fallbackFiles()[0].path, dejavu);
    for (TextRenderer* t : {&withList, &withFile, &withFontconfig}) {
        EXPECT_EQ(t->MissingGlyphs(turkish), U"");
        EXPECT_EQ(t->MissingGlyphs(turkish, true), U"");
        EXPECT_EQ(t->MissingGlyphs(Struck("başlat")), U"") << "strokes are drawn, never missing";
    }
    EXPECT_EQ(withList.MissingGlyphs("ゲーム \U0010FFFD"), U"\U0010FFFD") << "what no face has is still reported";

    // The fallen-back letter is drawn, not the box the main face has: the two pictures differ,
    // while a word the main face covers is drawn the same.
    const auto coverage = [](TextRenderer& t, const std::string& text) {
        // The alpha of all pixels is summed into one number, enough to tell a drawn letter from
        // the box.
        Surface s(t.RenderSurface(text, {48}));
        long sum = 0;
        for (int y = 0; y < s.s->h; ++y) {
            for (int x = 0; x < s.s->w; ++x) sum += s.Alpha(x, y);
        }
        return sum;
    };
    EXPECT_NE(coverage(withList, "ş"), coverage(without, "ş"));
    EXPECT_EQ(coverage(withList, "oyunu"), coverage(without, "oyunu"));
    // Mixed runs share one baseline and one line: the label is as high as a plain one.
    Surface mixed(withList.RenderSurface("oyunu başlat", {48}));
    // The same word with a plain s, which the main face has, so only the ş differs in its source.
    Surface plain(withList.RenderSurface("oyunu baslat", {48}));
    EXPECT_EQ(mixed.s->h, plain.s->h);
    // The ş comes from another font with its own advance, so the widths may differ by a few
    // pixels.
    EXPECT_NEAR(mixed.s->w, plain.s->w, 12);
}

}  // namespace
