#include "platform/preferences.h"

namespace varnholt::platform {

std::unique_ptr<QSettings> userPreferences() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("org.varnholt.Lantrel"), QStringLiteral("preferences"));
}

}  // namespace varnholt::platform
