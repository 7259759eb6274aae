#include <gtest/gtest.h>

#include "CommandLine.h"

using twinfall::ParseCommandLine;

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    const auto r = ParseCommandLine({"--headless", "--seconds", "3600", "--frames", "10", "--data-dir", "/tmp/x",
                                     "--lang", "zh-Hant", "--scene", "Demo", "--seed", "7", "--size", "720x1280",
                                     "--screenshot", "a.png", "--after", "2.5", "--verbose", "--refresh", "144",
                                     "--frame-log", "frames.txt"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 3600.0);
    EXPECT_EQ(*r.options.frames, 10);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.lang, "zh-Hant");
    EXPECT_EQ(r.options.scene, "Demo");
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(r.options.width, 720);
    EXPECT_EQ(r.options.height, 1280);
    EXPECT_EQ(r.options.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(r.options.after, 2.5);
    EXPECT_EQ(r.options.refresh, 144);
    EXPECT_EQ(r.options.frameLog, "frames.txt");
}

TEST(CommandLineTest, RejectsUnknownOptionsAndBadValues) {
    const std::vector<std::vector<std::string>> bad{
        {"--bogus"},          {"--seconds"},        {"--seconds", "abc"}, {"--seconds", "-1"},
        {"--frames", "1.5"},  {"--frames", "-3"},   {"--size", "540"},    {"--size", "10x10"},
        {"--seed", "x"},      {"--data-dir", ""},   {"--after", "soon"},  {"headless"},
        {"--refresh", "0"},   {"--refresh", "59.9"}, {"--refresh"},
        {"--frame-log"},      {"--frame-log", ""},
    };
    for (const auto& args : bad) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0];
    }
}

}  // namespace
