#include "assistant/corvasse_assistant.h"

// Interim: dictation and speech come with their own work.
namespace varnholt {

void CorvasseAssistant::startRecording() {}

void CorvasseAssistant::beginRecording() {}

void CorvasseAssistant::stopRecording() {}

void CorvasseAssistant::onRecognition(std::optional<RecognitionResult>, bool) {}

void CorvasseAssistant::speakLast() {}

}  // namespace varnholt
