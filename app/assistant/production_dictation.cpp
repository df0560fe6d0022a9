#include "assistant/production_dictation.h"

// Interim: the program's services come with the dictation work.
namespace varnholt {

std::unique_ptr<DictationPermissions> grantedDictationPermissions() { return nullptr; }
std::unique_ptr<AudioInput> defaultMicrophone() { return nullptr; }
std::unique_ptr<SpeechOutput> russianSpeechOutput() { return nullptr; }

}  // namespace varnholt
