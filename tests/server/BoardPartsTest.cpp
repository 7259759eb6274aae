// The board's smaller parts: display names, the site's files, the rate limiter, signatures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DisplayName.h"
#include "RateLimiter.h"
#include "SiteFiles.h"
#include "online/BoardProtocol.h"

namespace {

using namespace twinfall::board;
namespace fs = std::filesystem;

TEST(DisplayNameTest, NamesAreNormalisedFilteredAndBounded) {
    struct Case {
        const char* raw;
        const char* kept;
    };
    // A valid name of which nothing is left becomes "Player", while an empty result, checked after
    // the loop, means that the name was refused.
    const Case cases[] = {
        {"Ada", "Ada"},
        {"  Ada   Lovelace  ", "Ada Lovelace"},
        {"e\xCC\x81mile", "\xC3\xA9mile"},                    // e + combining acute: one precomposed é
        {"A\x07" "d\x1B[31ma", "Ad[31ma"},                     // controls go, the rest stays
        {"\xE2\x80\xAE" "evil\xE2\x80\x8B" "name", "evilname"},  // a direction override and a zero width
        {"line\xE2\x80\xA8two", "line two"},                  // a line separator is a space
        {"tab\there", "tab here"},
        {"", "Player"},
        {"\x01\x02", "Player"},
        {"\xE5\xA4\xA9\xE4\xBD\xBF", "\xE5\xA4\xA9\xE4\xBD\xBF"},  // 天使
        {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwx"},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanDisplayName(c.raw), c.kept) << "raw: " << c.raw;
    // Not UTF-8, or too long to look at: refused.
    EXPECT_EQ(CleanDisplayName("\xC3\x28"), "");
    EXPECT_EQ(CleanDisplayName("\xED\xA0\x80"), "");  // an encoded surrogate
    EXPECT_EQ(CleanDisplayName(std::string(kMaxNameBytes + 1, 'a')), "");
    // The bound counts code points, not bytes.
    std::string wide;
    // Thirty two-byte letters make 60 bytes. The 24 letters kept of the long alphabet case above
    // mean 48 bytes here; a bound on bytes would keep only 12 letters.
    for (int i = 0; i < 30; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(CleanDisplayName(wide).size(), kMaxNameLength * 2);
}

class SiteFilesTest : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("twinfall-site-" + std::to_string(::getpid()));
    // The served folder lies one level below the root, which leaves room for a file beside it that
    // must stay out of reach.
    fs::path site = root / "site";
    void SetUp() override {
        fs::create_directories(site / "assets");
        std::ofstream(site / "index.html") << "index";
        std::ofstream(site / "twinfall.wasm") << "wasm";
        std::ofstream(site / "assets" / "index.html") << "inner";
        std::ofstream(root / "secret.txt") << "secret";
        // The link's own path lies inside the folder and holds no dots. Only resolving it shows
        // that it leads outside.
        fs::create_symlink(root / "secret.txt", site / "link.txt");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(SiteFilesTest, FilesInsideTheFolderAreServedAndNothingOutsideIt) {
    struct Case {
        const char* path;
        const char* file;  // nullptr: refused
    };
    const Case cases[] = {
        {"/", "index.html"},
        {"/index.html", "index.html"},
        {"/twinfall.wasm", "twinfall.wasm"},
        {"/assets/", "assets/index.html"},
        {"/assets", "assets/index.html"},
        {"/../secret.txt", nullptr},
        {"/assets/../../secret.txt", nullptr},
        {"/./index.html", nullptr},
        {"//etc/passwd", nullptr},
        {"/..\\secret.txt", nullptr},
        {"/link.txt", nullptr},  // a link out of the folder
        {"/missing.js", nullptr},
        {"relative", nullptr},
    };
    for (const Case& c : cases) {
        const auto found = FindSiteFile(site.string(), c.path);
        if (!c.file) {
            EXPECT_FALSE(found.has_value()) << c.path << " gave " << (found ? found->path : "");
            continue;
        }
        ASSERT_TRUE(found.has_value()) << c.path;
        // The path found is compared with the fully resolved one, so the test also holds where the
        // temporary folder is itself reached through a link.
        EXPECT_EQ(fs::path(found->path), fs::canonical(site / c.file)) << c.path;
    }
    // Browsers compile WebAssembly while it downloads only when it arrives under this type.
    EXPECT_EQ(FindSiteFile(site.string(), "/twinfall.wasm")->contentType, "application/wasm");
    // With no folder set there is no site, so even the root path finds nothing.
    EXPECT_FALSE(FindSiteFile("", "/").has_value());
}

TEST(RateLimiterTest, ABurstThenOneAtTheRateForEachKeyApart) {
    RateLimiter limiter(60.0, 3.0);  // one a second, three at once
    // Times are handed in rather than read from the clock, so the test needs no sleeping and gives
    // the same result on a slow machine.
    const auto t0 = RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Take("a", t0));
    int retry = 0;
    EXPECT_FALSE(limiter.Take("a", t0, &retry));
    // The bucket is empty and refills by one a second, so the wait reported is one second.
    EXPECT_EQ(retry, 1);
    EXPECT_TRUE(limiter.Take("b", t0));  // another key has its own bucket
    EXPECT_FALSE(limiter.Take("a", t0 + std::chrono::milliseconds(500)));
    // After half a second there is only half a token, and the refused try costs nothing. After 1.6
    // seconds there are 1.6, enough for one.
    EXPECT_TRUE(limiter.Take("a", t0 + std::chrono::milliseconds(1600)));
    // Long idle keys are forgotten.
    EXPECT_TRUE(limiter.Take("c", t0 + std::chrono::hours(2)));
    // Two hours on, "a" and "b" have been dropped and only "c" is held, so the table does not grow
    // with every key ever seen.
    EXPECT_EQ(limiter.keys(), 1u);
}

TEST(BoardProtocolTest, ASignatureHoldsForThatFileAndThatInstallOnly) {
    ASSERT_TRUE(InitCrypto());
    const KeyPair mine = MakeKeyPair(), theirs = MakeKeyPair();
    const std::string id = MakePlayerId(), other = MakePlayerId();
    EXPECT_TRUE(IsPlayerId(id));
    EXPECT_NE(id, other);
    const std::vector<uint8_t> file = {'T', 'W', 'F', 'R', 1, 2, 3};
    const std::vector<uint8_t> signature = SignRun(file, id, mine.secretKey);
    EXPECT_TRUE(VerifyRun(file, id, mine.publicKey, signature));
    std::vector<uint8_t> changed = file;
    // Flips one bit, turning the last byte from 3 into 2: the smallest change a signature has to
    // notice.
    changed.back() ^= 1;
    EXPECT_FALSE(VerifyRun(changed, id, mine.publicKey, signature));
    // The id is part of what is signed. The same file and key do not hold for another player.
    EXPECT_FALSE(VerifyRun(file, other, mine.publicKey, signature));
    EXPECT_FALSE(VerifyRun(file, id, theirs.publicKey, signature));
    // A signature of the wrong length is answered with false, like any other that does not hold.
    EXPECT_FALSE(VerifyRun(file, id, mine.publicKey, {}));
    EXPECT_EQ(FromHex(ToHex(signature)), signature);
    // Hex of odd length, like hex with other characters below, gives an empty result instead of
    // the bytes read so far.
    EXPECT_TRUE(FromHex("abc").empty());
    EXPECT_TRUE(FromHex("zz").empty());
}

}  // namespace
