// The device's language report comes from the locale the system prefers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "SdlApplication.h"

using engine::SdlApplication;

namespace {

// Each case sets some of the process's locale variables and compares the language SdlApplication
// reports with the expected one. Because the environment is shared by the whole process, the
// fixture saves and clears four variables before each case and puts them back afterwards, so
// neither the machine's own locale nor an earlier case affects the result.
struct LocaleCase {
    const char* lang;
    const char* language;
    const char* expected;
    // The defaults let a case that needs only LANG and LANGUAGE stop after the expected value.
    const char* lcAll = "";
    const char* lcMessages = "";
};

class LanguageTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"}) {
            const char* v = std::getenv(name);
            // Copied before unsetenv, since getenv's pointer may not outlive a change to the
            // environment. nullopt keeps a variable that was not set apart from one set to
            // nothing.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            // A variable that was unset before has to be removed again, or the case's value would
            // leak into later tests.
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_P(LanguageTest, TheFirstPreferredLocaleIsTheLanguageReport) {
    const LocaleCase& c = GetParam();
    // A field with no characters leaves its variable unset, as SetUp left it.
    if (*c.lang) setenv("LANG", c.lang, 1);
    if (*c.language) setenv("LANGUAGE", c.language, 1);
    if (*c.lcAll) setenv("LC_ALL", c.lcAll, 1);
    if (*c.lcMessages) setenv("LC_MESSAGES", c.lcMessages, 1);
    // Asked only once the variables are in place. With LANG en_US.UTF-8 and LANGUAGE de_DE:en the
    // answer is de_DE, the first entry of the list.
    EXPECT_EQ(SdlApplication().SystemLanguage(), c.expected);
}

// LANGUAGE first, then LC_ALL, LC_MESSAGES and LANG.
INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LocaleCase{"zh_TW.UTF-8", "", "zh_TW"},
                                           LocaleCase{"fr_FR.UTF-8", "", "fr_FR"},
                                           LocaleCase{"", "ja_JP:en_US", "ja_JP"}, LocaleCase{"ko", "", "ko"},
                                           LocaleCase{"C", "", ""}, LocaleCase{"", "", ""},
                                           LocaleCase{"en_US.UTF-8", "de_DE:en", "de_DE"},
                                           LocaleCase{"en_US.UTF-8", ":pt_BR", "pt_BR"},
                                           LocaleCase{"en_US.UTF-8", "", "ru_RU", "ru_RU.UTF-8"},
                                           LocaleCase{"en_US.UTF-8", "", "tr_TR", "", "tr_TR.UTF-8"},
                                           LocaleCase{"en_US.UTF-8", "", "es_ES", "es_ES@euro", "ja_JP"},
                                           LocaleCase{"fr_FR.UTF-8", "", "", "C"}));

}  // namespace
