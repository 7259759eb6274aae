#pragma once
// A headless device that writes down what the game asked of it (addresses opened, vibrations,
// the orientation) and can play a device that cannot quit or open some addresses.

#include <string>
#include <vector>

#include "engine/HeadlessApplication.h"

namespace enginetest {

class RecordingApplication : public engine::HeadlessApplication {
public:
    using HeadlessApplication::HeadlessApplication;
    bool CanQuit() const override { return canQuit; }
    /// Opens the address when its scheme is one of openableSchemes (or that list is empty) and
    /// writes it down; false otherwise.
    bool OpenURL(const std::string& url) override;
    void SetOrientation(engine::ScreenOrientation o) override { orientation = o; }
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }

    /// What CanQuit answers: tests set false to play as the web page does.
    bool canQuit = true;
    /// Addresses whose scheme "opens"; any other address fails. Empty: every address opens.
    std::vector<std::string> openableSchemes;
    std::vector<std::string> openedUrls;
    /// Milliseconds of each vibration asked for, in order.
    std::vector<int> vibrations;
    engine::ScreenOrientation orientation = engine::ScreenOrientation::AutoRotation;
};

}  // namespace enginetest
