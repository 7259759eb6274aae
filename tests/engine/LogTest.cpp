/*
 * Checks that two captures open at once each apply their own filter to the same messages, with
 * console output muted meanwhile.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"

using namespace engine;

namespace {

TEST(LogCaptureTest, AnErrorsOnlyCaptureKeepsTheErrorsAndNothingElse) {
    Log::SetConsole(false);
    LogCapture all;
    LogCapture errors(LogCapture::Keep::Errors);
    for (int i = 0; i < 1000; ++i) Log::Info("Score added");
    Log::Error("Store twinfall.db cannot be written");
    Log::Debug("Wave 3");
    // Switched on before the ASSERT, which leaves the test when it fails and would skip a later
    // call.
    Log::SetConsole(true);
    const auto kept = errors.lines();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_TRUE(kept[0].error);
    EXPECT_EQ(kept[0].text, "Store twinfall.db cannot be written");
    EXPECT_EQ(all.Count("Score added"), 1000);
}

}  // namespace
