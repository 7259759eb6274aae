/*
 * Checks the game's texts cell by cell, and the rule that picks a language from a platform's
 * locale report. Most tests install a callable that returns such a report, read properties of
 * GameTexts through it and compare them with expected strings. The properties stand in one table
 * of names and function pointers, and the expected columns follow it by index, so the order of
 * both must stay the same. The installed source is state shared by the whole process, which is why
 * the fixture removes it after each test. LanguageEntryFor takes its report as an argument and is
 * tested without a source. The last test compares the bulk list from AllTexts with the single
 * reads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "texts/GameTexts.h"

namespace twinfall {
namespace {

// Pairs a property with its name for failure messages. A plain function pointer is enough because
// the properties are static members and need no object.
struct Property {
    const char* name;
    std::string (*read)();
};

// Index i here belongs to index i of each expected column, so a new row must go into the same
// place in all of them. The size 32 is repeated in ReadAll, LanguageCase and EnglishColumn.
// Raising it without adding a row leaves a null function pointer at the end, which the loops below
// would call.
constexpr std::array<Property, 32> kProperties{{
    {"STRING_GAMEOVER", &GameTexts::STRING_GAMEOVER},
    {"STRING_BESTSCORE", &GameTexts::STRING_BESTSCORE},
    {"STRING_BESTLEVEL", &GameTexts::STRING_BESTLEVEL},
    {"STRING_QUIT", &GameTexts::STRING_QUIT},
    {"STRING_AD_RESUME", &GameTexts::STRING_AD_RESUME},
    {"STRING_AD_CANCEL", &GameTexts::STRING_AD_CANCEL},
    {"STRING_AD_QUESTION", &GameTexts::STRING_AD_QUESTION},
    {"STRING_RESUME", &GameTexts::STRING_RESUME},
    {"STRING_START_GAME", &GameTexts::STRING_START_GAME},
    {"STRING_SOUND", &GameTexts::STRING_SOUND},
    {"STRING_MUSIC", &GameTexts::STRING_MUSIC},
    {"STRING_VIBRATION", &GameTexts::STRING_VIBRATION},
    {"STRING_BACK", &GameTexts::STRING_BACK},
    {"STRING_NEW_LEVELS", &GameTexts::STRING_NEW_LEVELS},
    {"STRING_STANDARD_LEVELS", &GameTexts::STRING_STANDARD_LEVELS},
    {"STRING_SETTINGS", &GameTexts::STRING_SETTINGS},
    {"STRING_SHOP", &GameTexts::STRING_SHOP},
    {"STRING_MENU", &GameTexts::STRING_MENU},
    {"STRING_RESTART", &GameTexts::STRING_RESTART},
    {"STRING_SCORE", &GameTexts::STRING_SCORE},
    {"STRING_POINTS_LEFT", &GameTexts::STRING_POINTS_LEFT},
    {"STRING_LIVES", &GameTexts::STRING_LIVES},
    {"STRING_1_LIVE", &GameTexts::STRING_1_LIVE},
    {"STRING_LEVEL", &GameTexts::STRING_LEVEL},
    {"STRING_INFO_1", &GameTexts::STRING_INFO_1},
    {"STRING_INFO_2", &GameTexts::STRING_INFO_2},
    {"STRING_INFO_3", &GameTexts::STRING_INFO_3},
    {"STRING_INFO_4", &GameTexts::STRING_INFO_4},
    {"STRING_RATING_TEXT", &GameTexts::STRING_RATING_TEXT},
    {"STRING_RATING_BUTTON_TEXT", &GameTexts::STRING_RATING_BUTTON_TEXT},
    {"STRING_CLOSE_RATING_BUTTON_TEXT", &GameTexts::STRING_CLOSE_RATING_BUTTON_TEXT},
    {"STRING_LATER_RATING_BUTTON_TEXT", &GameTexts::STRING_LATER_RATING_BUTTON_TEXT},
}};

/// Installs a language report for one test and removes it again, so tests never leak a language.
class GameTextsTest : public ::testing::Test {
protected:
    // Runs after a failed assertion as well, so a test that stops halfway does not hand its
    // language to the next one.
    void TearDown() override { GameTexts::SetLanguageSource(nullptr); }

    // The lambda keeps its own copy of the report, so the source stays valid after this call
    // returns and the argument is gone.
    static void UseLanguage(std::string report) {
        GameTexts::SetLanguageSource([report] { return report; });
    }

    // Reads the whole table in the language of the moment. GameTexts asks the source anew for each
    // property, so the source must give the same answer throughout to yield one consistent column.
    static std::array<std::string, 32> ReadAll() {
        std::array<std::string, 32> texts;
        for (std::size_t i = 0; i < kProperties.size(); ++i) texts[i] = kProperties[i].read();
        return texts;
    }
};

// One full column of expected texts and the report that selects it. The name becomes part of the
// test's name.
struct LanguageCase {
    const char* name;
    const char* report;
    // A column with fewer than 32 strings still compiles and ends in null pointers, which must not
    // be compared with a std::string.
    std::array<const char*, 32> expected;  // in the order of kProperties
};

// Names the case in failure messages instead of dumping its bytes.
void PrintTo(const LanguageCase& c, std::ostream* os) { *os << c.name; }

// English has to stay first, because EnglishColumn takes element 0. The strings are exact,
// including trailing spaces such as the one after the German question. Some cells hold English on
// purpose of the table: the four info texts in the Japanese column, and "continue" in the column
// for plain "zh", where the simplified column has a Chinese word.
const LanguageCase kLanguageCases[] = {
    {"English", "en_US.UTF-8",
        {
         "GAME OVER",
         "BEST SCORE",
         "BEST LEVEL",
         "QUIT",
         "continue",
         "NO, GIVE UP",
         "Would you like to continue?",
         "back",
         "START GAME",
         "SOUND",
         "MUSIC",
         "VIBRATION",
         "back",
         "NEW LEVELS",
         "STANDARD LEVELS",
         "SETTINGS",
         "SHOP",
         "MENU",
         "RESTART",
         "points",
         "points available",
         "Lives:",
         "1 life",
         "Level",
         "click to change the direction of the balls",
         "press and hold to change quickly the position of the balls",
         "don't touch obstacles",
         "pass levels on the selected routes",
         "if you like our game could you rate it",
         "Rate",
         "Close",
         "Later",
        }},
    {"German", "de_DE",
        {
         "Das Spiel ist aus",
         "Beste Punktzahl",
         "Beste Niveau",
         "Beenden der Spiele",
         "Weiter",
         "Nein, gib auf",
         "Willst du weiter machen? ",
         "Geht zurück",
         "Starten Sie das Spiel",
         "Töne",
         "Musik",
         "VIBRATION",
         "Geht zurück",
         "Neue Niveaus",
         "Standardniveaus",
         "Einstellungen",
         "Shop",
         "Menü",
         "Neustart",
         "Punkte",
         "Punkte zur Verfügung",
         "Leben",
         "ein Leben",
         "Niveau",
         "Klicken Sie auf die Kugeln, um die Richtung zu ändern",
         "Drücken und halten Sie diese Taste, um die Position der Kugeln schnell zu ändern.",
         "Berühren Sie nicht die Hindernisse.",
         "Gehen Sie durch die Niveaus auf den ausgewählten Routen.",
         "Wenn Ihnen unser Spiel gefällt, können Sie es bewerten",
         "Bewertung",
         "schließen",
         "später",
        }},
    {"Portuguese", "pt_BR",
        {
         "Fim do jogo",
         "Melhor pontuação",
         "Melhor nível",
         "SAIR",
         "Continuar",
         "não, desisto",
         "Você gostaria de continuar? ",
         "Voltar",
         "Começar o jogo",
         "Sons",
         "Música",
         "Vibração",
         "Voltar",
         "Novos níveis",
         "Níveis standard",
         "Configurações",
         "Loja",
         "Menu",
         "Reiniciar",
         "Pontuação",
         "pontos disponíveis",
         "Vidas",
         "1 vida",
         "Nível",
         "Clica para os balões mudarem de sentido",
         "Pressiona, para rapidamente mudar a posição  dos balões",
         "Não toques nos obstáculos",
         "Passa os níveis pelos caminhos traçados",
         "se você gosta do nosso jogo, poderia classificá-lo",
         "taxa",
         "Fechar",
         "mais tarde",
        }},
    {"Japanese", "ja_JP",
        {
         "ゲームオーバー",
         "最高のスコア",
         "最高レベル",
         "出口",
         "続ける",
         "いいえ、あきらめます",
         "続けますか",
         "バック",
         "ゲームを始める",
         "音",
         "音楽",
         "振動",
         "バック",
         "新しいレベル",
         "標準レベル",
         "設定",
         "格納",
         "メニュー",
         "再起動",
         "ポイント",
         "利用可能なポイント",
         "生きている",
         "1ライフ",
         "レベル",
         "click to change the direction of the balls",
         "press and hold to change quickly the position of the balls",
         "don't touch obstacles",
         "pass levels on the selected routes",
         "あなたが私たちのゲームが好きなら、あなたはそれを評価することができます",
         "割合",
         "閉じる",
         "後",
        }},
    {"ChineseNoScript", "zh",
        {
         "遊戲結束",
         "最佳得分",
         "最佳關卡",
         "退出遊戲",
         "continue",
         "不，放棄",
         "你想繼續嗎",
         "後面",
         "開始遊戲",
         "聲音",
         "音樂",
         "振動",
         "後面",
         "新關卡",
         "標準遊戲關卡",
         "遊戲設置",
         "商店",
         "菜單",
         "重新開始",
         "點數",
         "可用積分",
         "生命",
         "一個生命",
         "關卡",
         "點擊球改變方向",
         "按住可快速更改球的位置",
         "不要碰到障礙物",
         "在所選路線上完成關卡",
         "如果您喜歡我們的遊戲，可以給它打分嗎",
         "率",
         "關",
         "後來",
        }},
    {"ChineseSimplified", "zh-Hans",
        {
         "游戏结束",
         "最佳得分",
         "最佳关卡",
         "退出游戏",
         "继续",
         "不，放弃",
         "你想继续吗",
         "后面",
         "开始游戏",
         "声音",
         "音乐",
         "振动",
         "后面",
         "新关卡",
         "标准游戏关卡",
         "游戏设置",
         "游戏店",
         "菜单",
         "重新开始",
         "点数",
         "可用积分",
         "生命",
         "一个生命",
         "关卡",
         "点击球改变方向",
         "按住可快速更改球的位置",
         "不要碰到障碍物",
         "在所选路线上完成关卡",
         "如果您喜欢我们的游戏，可以给它打分吗",
         "率",
         "关",
         "后来",
        }},
};

// Joins the fixture, with its clean-up of the language, to gtest's parameter support, so TEST_P
// can use both UseLanguage and GetParam.
class GameTextsLanguageTest : public GameTextsTest, public ::testing::WithParamInterface<LanguageCase> {};

// Becomes six tests, one for each row of kLanguageCases, with 32 comparisons in each.
TEST_P(GameTextsLanguageTest, EveryPropertyReturnsItsCellUnchanged) {
    UseLanguage(GetParam().report);
    for (std::size_t i = 0; i < kProperties.size(); ++i) {
        SCOPED_TRACE(kProperties[i].name);
        // The left side is a std::string, so this compares characters and not addresses; a missing
        // space or another letter case is a failure.
        EXPECT_EQ(kProperties[i].read(), GetParam().expected[i]);
    }
}

// The last argument turns the case's name into the test's suffix, as in
// "EveryPropertyReturnsItsCellUnchanged/German". gtest accepts letters, digits and underscores
// there and wants the names unique, hence "ChineseNoScript" without spaces.
INSTANTIATE_TEST_SUITE_P(Languages, GameTextsLanguageTest, ::testing::ValuesIn(kLanguageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected fallback texts. They are returned by reference to the static table, so nothing is
// copied.
const std::array<const char*, 32>& EnglishColumn() { return kLanguageCases[0].expected; }

// The reports cover real languages that have no column, the "C" and "POSIX" locales, empty and
// blank text, and strings that are no language code. All 32 properties are read for each of the 10
// reports, so a fallback that works for some cells and not for others shows up.
TEST_F(GameTextsTest, ReportsOutsideTheTwelveLanguagesGetEnglishEverywhere) {
    for (const char* report : {"it_IT", "uk_UA.UTF-8", "pl", "nl-NL", "C", "POSIX", "", "   ", "x", "12_34"}) {
        SCOPED_TRACE(report);
        UseLanguage(report);
        const auto texts = ReadAll();
        for (std::size_t i = 0; i < kProperties.size(); ++i) {
            // Nested in the trace of the report, so a failure names both the report and the
            // property.
            SCOPED_TRACE(kProperties[i].name);
            EXPECT_EQ(texts[i], EnglishColumn()[i]);
        }
    }
}

TEST_F(GameTextsTest, WithoutALanguageSourceTheTextsAreEnglish) {
    // Set here although the fixture clears it too, so the test states its own precondition and
    // does not lean on what ran before.
    GameTexts::SetLanguageSource(nullptr);
    EXPECT_EQ(GameTexts::CurrentLanguage(), LanguageEntry::English);
    EXPECT_EQ(GameTexts::STRING_GAMEOVER(), "GAME OVER");
    // STRING_GAMEOVER and this one are the first and the last row of kProperties.
    EXPECT_EQ(GameTexts::STRING_LATER_RATING_BUTTON_TEXT(), "Later");
}

TEST_F(GameTextsTest, AThrowingLanguageSourceFallsBackToEnglish) {
    // The explicit return type is needed, since a body that only throws would be deduced as void
    // and would not fit a source of strings.
    GameTexts::SetLanguageSource([]() -> std::string { throw std::runtime_error("no locale"); });
    // The exception must be caught inside the read; if it came through, gtest would report this
    // test as failed.
    EXPECT_EQ(GameTexts::STRING_MENU(), "MENU");
}

// The three properties tell the columns apart together. The resume text separates "zh" from the
// traditional column, which share the other two texts here; the shop and game-over texts separate
// the simplified column from both.
TEST_F(GameTextsTest, TheThreeChineseEntriesEachHaveTheirOwnColumn) {
    struct Case {
        const char* report;
        const char* resume;
        const char* shop;
        const char* gameOver;
    };
    // Each row spells out Case because a range-for over a braced list needs elements of one named
    // type; bare inner braces would give the compiler nothing to deduce.
    for (const Case& c : {
             Case{"zh", "continue", "商店", "遊戲結束"},
             Case{"zh_TW", "繼續", "商店", "遊戲結束"},
             Case{"zh-Hant", "繼續", "商店", "遊戲結束"},
             Case{"zh_CN", "继续", "游戏店", "游戏结束"},
             Case{"zh-Hans", "继续", "游戏店", "游戏结束"},
         }) {
        SCOPED_TRACE(c.report);
        UseLanguage(c.report);
        EXPECT_EQ(GameTexts::STRING_AD_RESUME(), c.resume);
        EXPECT_EQ(GameTexts::STRING_SHOP(), c.shop);
        EXPECT_EQ(GameTexts::STRING_GAMEOVER(), c.gameOver);
    }
}

// Guards against trimming or collapsing blanks. Three questions end in a space, and the Portuguese
// hint has two spaces in its middle. The English question, which ends without one, shows that no
// space is added either.
TEST_F(GameTextsTest, SpacesInsideAndAtTheEndOfTextsAreKept) {
    struct Case {
        const char* report;
        std::string (*read)();
        // A view over a string literal, which lives as long as the program, so keeping no copy is
        // fine.
        std::string_view expected;
    };
    for (const Case& c : {
             Case{"de", &GameTexts::STRING_AD_QUESTION, "Willst du weiter machen? "},
             Case{"pt", &GameTexts::STRING_AD_QUESTION, "Você gostaria de continuar? "},
             Case{"tr", &GameTexts::STRING_AD_QUESTION, "Devam etmek ister misin? "},
             Case{"pt", &GameTexts::STRING_INFO_2, "Pressiona, para rapidamente mudar a posição  dos balões"},
             Case{"en", &GameTexts::STRING_AD_QUESTION, "Would you like to continue?"},
         }) {
        SCOPED_TRACE(c.report);
        UseLanguage(c.report);
        EXPECT_EQ(c.read(), c.expected);
    }
}

// One report for each of the twelve language entries. The relation is checked instead of the
// words, which also covers the six entries without a column in kLanguageCases: French, Spanish,
// Russian, Turkish, Korean and traditional Chinese.
TEST_F(GameTextsTest, ResumeAndBackAreTheSameTextInEveryLanguage) {
    for (const char* report : {"en", "fr", "de", "es", "pt", "ru", "tr", "ja", "ko", "zh", "zh-Hans", "zh-Hant"}) {
        SCOPED_TRACE(report);
        UseLanguage(report);
        EXPECT_EQ(GameTexts::STRING_RESUME(), GameTexts::STRING_BACK());
    }
}

// None of these five languages has a column in kLanguageCases, so their unusual cells are pinned
// here one by one. Whoever edits such a cell has to change this test with it.
TEST_F(GameTextsTest, CellsThatLookLikeMistakesAreKeptAsWritten) {
    UseLanguage("es_ES");
    EXPECT_EQ(GameTexts::STRING_CLOSE_RATING_BUTTON_TEXT(), "no, ríndete");
    // In Spanish the button that closes the rating panel carries the same words as the one that
    // gives up the run.
    EXPECT_EQ(GameTexts::STRING_CLOSE_RATING_BUTTON_TEXT(), GameTexts::STRING_AD_CANCEL());
    UseLanguage("ru_RU");
    EXPECT_EQ(GameTexts::STRING_LEVEL(), "lvl");
    EXPECT_EQ(GameTexts::STRING_1_LIVE(), "1 жизнь");
    UseLanguage("fr_FR");
    EXPECT_EQ(GameTexts::STRING_INFO_4(), "passe les niveaux sur les routes séléctionnées");
    UseLanguage("ko_KR");
    // Korean has the English sentence here, as the Japanese column does.
    EXPECT_EQ(GameTexts::STRING_INFO_1(), "click to change the direction of the balls");
    EXPECT_EQ(GameTexts::STRING_SHOP(), "저장");
    UseLanguage("tr_TR");
    EXPECT_EQ(GameTexts::STRING_SCORE(), "makas");
}

TEST_F(GameTextsTest, TheGiveUpButtonSaysThatItGivesUp) {
    // Not "don't give up" on the button that does.
    const std::pair<const char*, const char*> cases[] = {
        {"pt_PT", "não, desisto"},
        {"tr_TR", "hayır, pes ediyorum"},
        {"en_US", "NO, GIVE UP"},
    };
    // Portuguese is read through "pt_PT" here and through "pt_BR" in kLanguageCases; both must
    // give the same cell.
    for (const auto& [language, text] : cases) {
        UseLanguage(language);
        EXPECT_EQ(GameTexts::STRING_AD_CANCEL(), text) << language;
    }
}

TEST_F(GameTextsTest, AChangeOfLanguageTakesEffectOnTheNextRead) {
    std::string report = "fr_FR";
    int calls = 0;
    // Captures by reference, so assigning to report changes the next answer without installing a
    // new source. It refers to locals of this test, and UseLanguage below replaces it before they
    // go out of scope.
    GameTexts::SetLanguageSource([&] {
        ++calls;
        return report;
    });
    // Properties return strings by value, so this one keeps its French text after the report has
    // changed.
    const std::string before = GameTexts::STRING_RESTART();
    report = "ru_RU";
    EXPECT_EQ(before, "recommencer");
    EXPECT_EQ(GameTexts::STRING_RESTART(), "РЕСТАРТ");
    report = "it_IT";
    EXPECT_EQ(GameTexts::STRING_RESTART(), "RESTART");
    EXPECT_EQ(calls, 3);  // one platform read per property read, nothing remembered

    // The new source does not touch calls, so the count had to be checked before this.
    UseLanguage("ko");  // replacing the source itself also shows at once
    EXPECT_EQ(GameTexts::STRING_RESTART(), "재시작");
}

// A plain TEST without the fixture: the function works on its argument alone, so there is no
// source to install or remove.
TEST(LanguageEntryForTest, MapsPlatformReportsOntoTheTwelveEntries) {
    struct Case {
        std::string_view report;
        LanguageEntry expected;
    };
    // The rows fix these rules. Letter case does not count, "_" and "-" both separate parts, and
    // text after ".", "@" or ":" is ignored. The language code must match as a whole, so "frr" and
    // "zho" give English. For Chinese a script wins over a region: "zh-Hans-TW" is simplified and
    // "zh_Hant_CN" traditional. Without a script, CN and SG mean simplified, TW, HK and MO
    // traditional, and another region such as US leaves plain Chinese.
    const Case cases[] = {
        {"en", LanguageEntry::English},
        {"en_US", LanguageEntry::English},
        {"EN-gb", LanguageEntry::English},
        {"fr-CA", LanguageEntry::French},
        {"fr_FR@euro", LanguageEntry::French},
        {"de_DE.UTF-8", LanguageEntry::German},
        {"es", LanguageEntry::Spanish},
        {"es_419", LanguageEntry::Spanish},
        {"pt_BR", LanguageEntry::Portuguese},
        {"pt-PT", LanguageEntry::Portuguese},
        {"ru", LanguageEntry::Russian},
        {"tr_TR", LanguageEntry::Turkish},
        {"ja_JP", LanguageEntry::Japanese},
        {"ko_KR", LanguageEntry::Korean},
        {"zh", LanguageEntry::Chinese},
        {"ZH", LanguageEntry::Chinese},
        {"zh_US", LanguageEntry::Chinese},
        {"zh.UTF-8", LanguageEntry::Chinese},
        {"zh_CN", LanguageEntry::ChineseSimplified},
        {"zh_SG", LanguageEntry::ChineseSimplified},
        {"zh_CN.GB18030", LanguageEntry::ChineseSimplified},
        {"zh-Hans", LanguageEntry::ChineseSimplified},
        {"zh_HANS", LanguageEntry::ChineseSimplified},
        {"zh_Hans_CN", LanguageEntry::ChineseSimplified},
        {"zh-Hans-TW", LanguageEntry::ChineseSimplified},
        {"zh_TW", LanguageEntry::ChineseTraditional},
        {"zh_HK", LanguageEntry::ChineseTraditional},
        {"zh_MO", LanguageEntry::ChineseTraditional},
        {"zh_TW.UTF-8", LanguageEntry::ChineseTraditional},
        {"zh-Hant", LanguageEntry::ChineseTraditional},
        {"zh-hant", LanguageEntry::ChineseTraditional},
        {"zh-Hant-TW", LanguageEntry::ChineseTraditional},
        {"zh_Hant_CN", LanguageEntry::ChineseTraditional},
        {"fr_FR:en_US", LanguageEntry::French},
        {" ja_JP ", LanguageEntry::Japanese},
        {"C", LanguageEntry::English},
        {"C.UTF-8", LanguageEntry::English},
        {"POSIX", LanguageEntry::English},
        {"", LanguageEntry::English},
        {"-", LanguageEntry::English},
        {"it_IT", LanguageEntry::English},
        {"uk", LanguageEntry::English},
        {"zho", LanguageEntry::English},
        {"french", LanguageEntry::English},
        {"frr", LanguageEntry::English},
    };
    for (const Case& c : cases) {
        // The quotes in the message make an empty report and surrounding blanks visible.
        EXPECT_EQ(LanguageEntryFor(c.report), c.expected) << "report \"" << c.report << "\"";
    }
}

}  // namespace
}  // namespace twinfall

namespace twinfall {
namespace {

// The browser build cuts its fonts down to what AllTexts returns: a text missing there would show
// as boxes on the web.
TEST_F(GameTextsTest, AllTextsHoldsTheTextOfEveryPropertyInEveryLanguage) {
    // Starts from the 32 table rows and adds the seven properties that have no expected column
    // above, 39 in all.
    std::vector<Property> everything(kProperties.begin(), kProperties.end());
    everything.push_back({"STRING_POINTS_SHORT", &GameTexts::STRING_POINTS_SHORT});
    everything.push_back({"STRING_FIRST_RUN_HINT", &GameTexts::STRING_FIRST_RUN_HINT});
    everything.push_back({"STRING_WATCH", &GameTexts::STRING_WATCH});
    everything.push_back({"STRING_WATCH_BEST", &GameTexts::STRING_WATCH_BEST});
    everything.push_back({"STRING_REPLAY", &GameTexts::STRING_REPLAY});
    everything.push_back({"STRING_FAST_FORWARD", &GameTexts::STRING_FAST_FORWARD});
    everything.push_back({"STRING_REDUCED_FLASHING", &GameTexts::STRING_REDUCED_FLASHING});
    for (const char* report : {"en", "fr", "de", "es", "pt", "ru", "tr", "ja", "ko", "zh", "zh-Hans", "zh-Hant"}) {
        UseLanguage(report);
        // AllTexts is handed its language, while the single reads below ask the installed source.
        // Passing CurrentLanguage keeps both on the same one.
        const std::vector<std::string> all = GameTexts::AllTexts(GameTexts::CurrentLanguage());
        // Repeated texts count separately: English has "back" for both STRING_RESUME and
        // STRING_BACK, and the list must still hold 39 entries. A text added to AllTexts without a
        // row here fails at this line.
        EXPECT_EQ(all.size(), everything.size()) << report;
        for (const Property& p : everything) {
            // Looks for the text anywhere in the list, so the order of AllTexts is left open.
            EXPECT_NE(std::find(all.begin(), all.end(), p.read()), all.end()) << report << " " << p.name;
        }
    }
}

}  // namespace
}  // namespace twinfall
