// The device's language report comes from the locale the system prefers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/SdlApplication.h"

using engine::SdlApplication;

namespace {

struct LocaleCase {
    const char* lang;
    const char* language;
    const char* expected;
};

class LanguageTest : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override {
        for (const char* name : {"LANG", "LANGUAGE", "LC_ALL"}) {
            const char* v = std::getenv(name);
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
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
    if (*c.lang) setenv("LANG", c.lang, 1);
    if (*c.language) setenv("LANGUAGE", c.language, 1);
    EXPECT_EQ(SdlApplication().SystemLanguage(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest,
                         ::testing::Values(LocaleCase{"zh_TW.UTF-8", "", "zh_TW"},
                                           LocaleCase{"fr_FR.UTF-8", "", "fr_FR"},
                                           LocaleCase{"", "ja_JP:en_US", "ja_JP"}, LocaleCase{"ko", "", "ko"},
                                           LocaleCase{"C", "", ""}, LocaleCase{"", "", ""}));

}  // namespace
