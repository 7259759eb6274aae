/*
 * Puts the recording devices into the options before the headless runner receives them, replacing
 * whatever audio and app the caller had set.
 */
#include "RecordingRunner.h"

#include <utility>

namespace enginetest {

namespace {
engine::HeadlessOptions OnDevices(engine::HeadlessOptions options, RecordingAudio& audio, RecordingApplication& app) {
    options.audio = &audio;
    options.app = &app;
    return options;
}
}  // namespace

// RecordingDevices is the first base, so it reads the options before they are moved, and its
// devices exist when their addresses are taken.
RecordingRunner::RecordingRunner(engine::HeadlessOptions options)
    : RecordingDevices(options),
      HeadlessRunner(OnDevices(std::move(options), recordingAudio, recordingApp)) {}

}  // namespace enginetest
