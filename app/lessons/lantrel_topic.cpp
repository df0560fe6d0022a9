/*
 * Maps each topic to the fixed name that lantrelStartScript also writes into the page's start
 * object, so renaming one changes what the page receives.
 */
#include "lessons/lantrel_topic.h"

namespace varnholt {

QString rawValue(LantrelTopic topic) {
    switch (topic) {
        case LantrelTopic::body:
            return QStringLiteral("body");
        case LantrelTopic::spine:
            return QStringLiteral("spine");
        case LantrelTopic::cells:
            return QStringLiteral("cells");
        case LantrelTopic::micro:
            return QStringLiteral("micro");
        case LantrelTopic::mri:
            return QStringLiteral("mri");
        case LantrelTopic::course:
            return QStringLiteral("course");
        case LantrelTopic::rounds:
            return QStringLiteral("rounds");
        case LantrelTopic::practice:
            return QStringLiteral("practice");
    }
    // Reached only by a value outside the enumerators, which yields a null string.
    return {};
}

}  // namespace varnholt
