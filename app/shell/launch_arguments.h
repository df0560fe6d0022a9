#pragma once
// The launch arguments the root model applies itself. An option matches a whole
// argument exactly and case-sensitively; only its first occurrence counts; its value is
// the next argument, taken unchanged; an option that needs a value and stands last is
// ignored.
#include <QString>
#include <QStringList>

#include <optional>

#include "shell/lab_section.h"

namespace varnholt {

/// Whether `option` occurs among `arguments`.
bool hasLaunchOption(const QStringList& arguments, const QString& option);
/// The argument after the first occurrence of `option`, or nothing.
std::optional<QString> launchOptionValue(const QStringList& arguments, const QString& option);

/// The section named by the value of `--section`: a lesson topic ("mri", "body", …)
/// names its lesson section, and these names win over topics: "corvasse" → practice,
/// "library", "course", "review", "atlas", "assistant", "patients", "cabinet",
/// "presentations", "imaging" or "dicom" → imaging. Nothing for any other value.
std::optional<LabSection> sectionForLaunchValue(const QString& value);

}  // namespace varnholt
