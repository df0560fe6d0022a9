#pragma once
// The program's own dictation and speech services on Linux: both permissions granted (the
// desktop asks nothing), the default microphone through Qt Multimedia, and speech through
// Qt's "speechd" engine in Russian with a queue of its own. There is no recognizer: this
// machine has no recognizer of Russian speech that runs on the device.
#include <memory>

#include "assistant/dictation_services.h"
#include "assistant/speech_output.h"

namespace varnholt {

std::unique_ptr<DictationPermissions> grantedDictationPermissions();
std::unique_ptr<AudioInput> defaultMicrophone();
/// Starts the speech engine on the first text it gets.
std::unique_ptr<SpeechOutput> russianSpeechOutput();

}  // namespace varnholt
