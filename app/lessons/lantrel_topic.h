#pragma once
// Topics of the web lesson modules. The raw text of a topic is its name; the lesson
// sections of the shell and the `--section` launch argument refer to topics by it.
#include <QString>
#include <optional>

namespace varnholt {

enum class LantrelTopic { body, spine, cells, micro, mri, course, rounds, practice };

/// The topic's name, e.g. "micro".
QString rawValue(LantrelTopic topic);

}  // namespace varnholt
