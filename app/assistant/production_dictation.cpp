#include "assistant/production_dictation.h"

namespace varnholt {

namespace {

/// The Linux desktop asks nothing before an application records or recognizes speech.
class GrantedPermissions final : public DictationPermissions {
public:
    void requestSpeechRecognition(std::function<void(bool)> answer) override { answer(true); }
    void requestMicrophone(std::function<void(bool)> answer) override { answer(true); }
};

}  // namespace

std::unique_ptr<DictationPermissions> grantedDictationPermissions() { return std::make_unique<GrantedPermissions>(); }

}  // namespace varnholt
