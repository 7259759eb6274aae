#pragma once
// The headless runner on recording devices: what a test reads of the sounds played and of what
// the game asked of the device.

#include "RecordingApplication.h"
#include "RecordingAudio.h"
#include "engine/Headless.h"

namespace enginetest {

/// The devices, made before the runner that plays on them and destroyed after it.
struct RecordingDevices {
    explicit RecordingDevices(const engine::HeadlessOptions& options) : recordingApp(options.language) {}
    RecordingAudio recordingAudio;
    RecordingApplication recordingApp;
};

class RecordingRunner : private RecordingDevices, public engine::HeadlessRunner {
public:
    explicit RecordingRunner(engine::HeadlessOptions options = {});
    RecordingAudio& audio() { return recordingAudio; }
    RecordingApplication& app() { return recordingApp; }
};

}  // namespace enginetest
