#include <gtest/gtest.h>

#include "CommandLine.h"

using twinfall::ParseCommandLine;

namespace {

TEST(CommandLineTest, ReadsEveryOption) {
    const auto r = ParseCommandLine({"--headless", "--seconds", "3600", "--frames", "10", "--data-dir", "/tmp/x",
                                     "--lang", "zh-Hant", "--scene", "Demo", "--seed", "7", "--verbose"});
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.headless);
    EXPECT_DOUBLE_EQ(*r.options.seconds, 3600.0);
    EXPECT_EQ(*r.options.frames, 10);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.lang, "zh-Hant");
    EXPECT_EQ(r.options.scene, "Demo");
    EXPECT_EQ(r.options.seed, 7u);
    const auto window =
        ParseCommandLine({"--size", "720x1280", "--fullscreen", "--seconds", "86400", "--autoplay", "--refresh", "144"});
    ASSERT_EQ(window.error, "");
    EXPECT_EQ(window.options.width, 720);
    EXPECT_EQ(window.options.height, 1280);
    EXPECT_TRUE(window.options.fullscreen);
    EXPECT_EQ(window.options.refresh, 144);
    EXPECT_EQ(ParseCommandLine({"--frame-log", "frames.txt"}).options.frameLog, "frames.txt");
    const auto picture = ParseCommandLine({"--screenshot", "a.png", "--after", "2.5", "--scene", "GameScene"});
    ASSERT_EQ(picture.error, "");
    EXPECT_EQ(picture.options.screenshot, "a.png");
    EXPECT_DOUBLE_EQ(picture.options.after, 2.5);
}

TEST(CommandLineTest, RejectsUnknownOptionsAndBadValues) {
    const std::vector<std::vector<std::string>> bad{
        {"--bogus"},          {"--seconds"},        {"--seconds", "abc"}, {"--seconds", "-1"},
        {"--frames", "1.5"},  {"--frames", "-3"},   {"--size", "540"},    {"--size", "10x10"},
        {"--seed", "x"},      {"--data-dir", ""},   {"--after", "soon"},  {"headless"},
        {"--refresh", "0"},   {"--refresh", "59.9"}, {"--refresh"},
        {"--frame-log"},      {"--frame-log", ""},
        {"--refresh", "varies"},
        {"--record"},         {"--record", ""},     {"--headless", "--replay", ""},
        // Numbers that never end a run, or are not written plainly.
        {"--headless", "--seconds", "inf"},      {"--headless", "--seconds", "1e308"},
        {"--headless", "--seconds", "86400.5"},  {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", " 5"},       {"--headless", "--seconds", "0x1p3"},
        {"--headless", "--seconds", "+5"},       {"--headless", "--seconds", "5."},
        {"--headless", "--seconds", ".5"},       {"--headless", "--frames", "0x10"},
        {"--headless", "--frames", "5184001"},   {"--headless", "--frames", "+1"},
        {"--screenshot", "a.png", "--after", "inf"}, {"--seed", " 7"},
        // A board's address: http or https, a host, no user name or password (it is kept and logged).
        {"--board"}, {"--board", ""}, {"--board", "ftp://127.0.0.1"}, {"--board", "127.0.0.1:8080"},
        {"--board", "http://"}, {"--board", "http://:8080"}, {"--board", "http://player:secret@127.0.0.1:8080"},
        {"--board", "https://a@board.example"}, {"--board", "http://board .example"}, {"--board", "OFF"},
        {"--board", "javascript:alert(1)"},
    };
    for (const auto& args : bad) {
        EXPECT_NE(ParseCommandLine(args).error, "") << args[0] << " " << args.back();
    }
}

TEST(CommandLineTest, AnOptionThatDoesNothingInTheChosenModeIsAnError) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--headless", "--autoplay", "--data-dir", "/tmp/x"}, "--data-dir does nothing with --headless --autoplay"},
        {{"--headless", "--autoplay", "--frames", "10"}, "--frames does nothing with --headless --autoplay"},
        {{"--headless", "--autoplay", "--seconds", "3600", "--seed", "4"}, ""},
        {{"--headless", "--after", "3"}, "--after does nothing with --headless"},
        {{"--after", "3"}, "--after does nothing with a window"},
        {{"--screenshot", "a.png", "--frames", "3"}, "--frames does nothing with --screenshot"},
        {{"--screenshot", "a.png", "--size", "720x1280"}, "--size does nothing with --screenshot"},
        {{"--check-levels", "--seconds", "3"}, "--seconds does nothing with --check-levels"},
        {{"--check-levels", "--verbose"}, ""},
        // Recordings and replays.
        {{"--headless", "--autoplay", "--seconds", "600", "--record", "a.twr", "--refresh", "vary"}, ""},
        {{"--headless", "--scene", "GameScene", "--record", "a.twr"}, ""},
        {{"--record", "a.twr", "--refresh", "144"}, ""},
        {{"--headless", "--replay", "a.twr", "--refresh", "vary", "--verbose"}, ""},
        {{"--headless", "--replay", "a.twr", "--seed", "3"}, "--seed does nothing with --headless --replay"},
        {{"--headless", "--replay", "a.twr", "--seconds", "3"}, "--seconds does nothing with --headless --replay"},
        {{"--headless", "--replay", "a.twr", "--record", "b.twr"}, "--record does nothing with --headless --replay"},
        {{"--headless", "--replay", "a.twr", "--autoplay"}, "--autoplay does nothing with --headless --replay"},
        {{"--replay", "a.twr", "--refresh", "144", "--record", "b.twr", "--data-dir", "/tmp/x"}, ""},
        {{"--replay", "a.twr", "--scene", "Shop"}, "--scene does nothing with --replay in a window"},
        {{"--replay", "a.twr", "--autoplay"}, "--autoplay does nothing with --replay in a window"},
        {{"--replay", "a.twr", "--after", "3"}, "--after does nothing with --replay in a window"},
        {{"--screenshot", "a.png", "--replay", "a.twr", "--after", "30", "--lang", "ru"}, ""},
        {{"--screenshot", "a.png", "--replay", "a.twr", "--seed", "3"}, "--seed does nothing with --screenshot --replay"},
        {{"--screenshot", "a.png", "--replay", "a.twr", "--scene", "Shop"}, "--scene does nothing with --screenshot --replay"},
        {{"--screenshot", "a.png", "--record", "a.twr"}, "--record does nothing with --screenshot"},
        {{"--check-levels", "--replay", "a.twr"}, "--replay does nothing with --check-levels"},
        {{"--refresh", "vary"}, "--refresh vary is for headless runs"},
        {{"--screenshot", "a.png", "--refresh", "vary"}, "--refresh vary is for headless runs"},
        {{"--help", "--after", "3"}, ""},
        // The online board.
        {{"--board", "http://127.0.0.1:8080"}, ""},
        {{"--board", "https://board.example/twinfall/"}, ""},
        {{"--board", "off"}, ""},
        {{"--headless", "--scene", "GameScene", "--board", "http://127.0.0.1:8080"}, ""},
        {{"--screenshot", "a.png", "--board", "http://127.0.0.1:8080", "--lang", "ja"}, ""},
        {{"--screenshot", "a.png", "--replay", "a.twr", "--board", "off"}, "--board does nothing with --screenshot --replay"},
        {{"--headless", "--autoplay", "--board", "off"}, "--board does nothing with --headless --autoplay"},
        {{"--headless", "--replay", "a.twr", "--board", "off"}, "--board does nothing with --headless --replay"},
        {{"--check-levels", "--board", "off"}, "--board does nothing with --check-levels"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << c.args[0] << " " << c.args[1];
    }
}

}  // namespace
