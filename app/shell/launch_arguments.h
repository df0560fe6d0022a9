#pragma once
// The launch arguments the root model applies itself. An option matches a whole
// argument exactly and case-sensitively; only its first occurrence counts; its value is
// the next argument, taken unchanged; an option that needs a value and stands last is
// ignored.
#include <QDir>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>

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

/// Whether `option` is one of the program's options that take a value ("--dicom",
/// "--section", "--qa-state", …), or one of the Qt options that do ("-platform",
/// "-style", also in their "--" form).
bool launchOptionTakesValue(QStringView option);

/// The file arguments: every argument after the program name that is neither an option
/// (it begins with "-") nor the value of one, made absolute against `current`, in order.
QStringList launchFiles(const QStringList& arguments, const QDir& current);

/// A path value made absolute against `current` (an absolute path stays as it is).
QString launchPath(const QString& value, const QDir& current);

/// Where the atlas view writes the report of each scene it builds: the value of
/// "--qa-atlas" made absolute against `current`; nothing without one, or with an empty one.
std::optional<std::filesystem::path> atlasReportPath(const QStringList& arguments, const QDir& current);

/// A decimal integer: an optional "+" or "-", then one or more ASCII digits and nothing
/// else, within the 64-bit range.
std::optional<std::int64_t> parseLaunchInteger(QStringView text);

/// "<rows>x<columns>": the value split at every lower-case "x", empty pieces and pieces
/// that are no integer dropped; the pair when exactly two integers remain.
std::optional<std::pair<std::int64_t, std::int64_t>> parseLaunchLayout(QStringView text);

}  // namespace varnholt
