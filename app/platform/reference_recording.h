#pragma once
// The stand-in of the reference recording "V03" that ships in the resource bundle: a
// low-resolution clip of the recording's length with its running time drawn into the
// picture, for teaching without a connection to the publisher. A movie file like any
// other: the program opens it as a local recording.
#include <QString>
#include <optional>

#include "platform/resource_bundle.h"

namespace varnholt {

/// The stand-in's name and extension in the resource bundle ("V03-stand-in.mp4").
inline constexpr char16_t kReferenceRecordingStandInName[] = u"V03-stand-in";
inline constexpr char16_t kReferenceRecordingStandInExtension[] = u"mp4";

/// The path of the stand-in in `bundle`, or nothing when the bundle lacks it.
std::optional<QString> referenceRecordingStandIn(const ResourceBundle& bundle);

/// The path of the stand-in in the running program's bundle, or nothing when there is no
/// bundle or it lacks the file.
std::optional<QString> referenceRecordingStandIn();

}  // namespace varnholt
