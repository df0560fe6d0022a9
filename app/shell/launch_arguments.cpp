/*
 * Turns the command line into option values, a section, file paths and numbers. The functions keep
 * no changing state and search the argument list afresh on each call. Collecting the files depends
 * on the tables of options that take a value: an option missing there would have its value treated
 * as a file. Absent or malformed values come back as an empty optional, so the caller chooses the
 * fallback.
 */
#include "shell/launch_arguments.h"

#include "platform/app_paths.h"

#include <charconv>
#include <string>
#include <utility>
#include <vector>

namespace varnholt {

bool hasLaunchOption(const QStringList& arguments, const QString& option) {
    return arguments.contains(option, Qt::CaseSensitive);
}

std::optional<QString> launchOptionValue(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    // With four arguments, an option at index 3 has nothing after it and gives no value. A
    // following argument is returned even if it begins with a dash.
    if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
    return arguments.at(at + 1);
}

std::optional<LabSection> sectionForLaunchValue(const QString& value) {
    static const std::pair<const char*, LabSection> kNames[] = {
        {"corvasse", LabSection::practice},
        {"library", LabSection::library},
        {"course", LabSection::course},
        {"review", LabSection::review},
        {"atlas", LabSection::atlas},
        {"assistant", LabSection::assistant},
        {"patients", LabSection::patients},
        {"cabinet", LabSection::cabinet},
        {"presentations", LabSection::presentations},
        {"imaging", LabSection::imaging},
        {"dicom", LabSection::imaging},
    };
    // Searched before the topics, so a name listed here wins over a topic with the same raw value.
    for (const auto& [name, section] : kNames)
        if (value == QLatin1String(name)) return section;
    for (LabSection section : kAllLabSections) {
        const std::optional<LantrelTopic> topic = lantrelTopic(section);
        // `*topic` is a LantrelTopic, so this rawValue() gives the topic's own value, not the
        // section's Russian title. Sections without a topic are passed over.
        if (topic && rawValue(*topic) == value) return section;
    }
    return std::nullopt;
}

}  // namespace varnholt

namespace varnholt {

namespace {

// Options of the program whose next argument is their value; the flags (--show-field,
// --dicom-lesson, --dicom-field, --developer-geometry, --qa-play, --qa-patient) take none.
constexpr const char* kValueOptions[] = {
    "--section",    "--qa-event",     "--volume",     "--movie",    "--lesson",   "--dicom",
    "--dicom-mode", "--dicom-layout", "--dicom-grid", "--qa-atlas", "--qa-state", "--seek",
};

// Qt's own options with a value, written with one dash; Qt takes them with two as well.
constexpr const char* kQtValueOptions[] = {
    "-platform",      "-platformpluginpath",
    "-platformtheme", "-plugin",
    "-qmljsdebugger", "-qwindowgeometry",
    "-qwindowicon",   "-qwindowtitle",
    "-session",       "-style",
    "-stylesheet",    "-display",
    "-geometry",      "-title",
    "-name",          "-visual",
};

}  // namespace

bool launchOptionTakesValue(QStringView option) {
    for (const char* name : kValueOptions)
        if (option == QLatin1String(name)) return true;
    // Drops one of two leading dashes, so "--platform" and "-platform" both match the table. The
    // program's own options above get no such leniency: "-section" does not count as "--section".
    const QStringView single = option.startsWith(u"--") ? option.mid(1) : option;
    for (const char* name : kQtValueOptions)
        if (single == QLatin1String(name)) return true;
    return false;
}

// Works on the text alone: "scan.nii" against /data becomes /data/scan.nii, whether or not it
// exists. Callers here filter out empty values first, as those name no file.
QString launchPath(const QString& value, const QDir& current) { return current.absoluteFilePath(value); }

std::optional<std::filesystem::path> atlasReportPath(const QStringList& arguments, const QDir& current) {
    const std::optional<QString> value = launchOptionValue(arguments, QStringLiteral("--qa-atlas"));
    if (!value || value->isEmpty()) return std::nullopt;
    return std::filesystem::path(localPath(launchPath(*value, current)));
}

QStringList launchFiles(const QStringList& arguments, const QDir& current) {
    QStringList files;
    // Starts at 1 to pass over the program path. For `app --dicom a.dcm b.nii --qa-play c.mov` the
    // result is b.nii and c.mov: a.dcm belongs to --dicom, while --qa-play takes no value.
    for (qsizetype at = 1; at < arguments.size(); ++at) {
        const QString& argument = arguments.at(at);
        if (argument.startsWith(u'-')) {
            if (launchOptionTakesValue(argument)) ++at;  // its value is no file
            continue;
        }
        if (!argument.isEmpty()) files.append(launchPath(argument, current));
    }
    return files;
}

std::optional<std::int64_t> parseLaunchInteger(QStringView text) {
    QStringView digits = text;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading "+". Only one is
    // removed, so "+-7" fails in the digit loop.
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-')) {
        negative = digits.front() == u'-';
        digits = digits.mid(1);
    }
    if (digits.isEmpty()) return std::nullopt;
    // The minus goes back before conversion rather than negating afterwards: -9223372036854775808
    // is in range, but its positive counterpart is not.
    std::string ascii = negative ? "-" : "";
    for (QChar c : digits) {
        // Admits ASCII digits only, not those of other scripts, which also makes the narrowing to
        // char below lossless.
        if (c < u'0' || c > u'9') return std::nullopt;
        ascii.push_back(static_cast<char>(c.unicode()));
    }
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Overflow arrives as an error code: 9223372036854775808 gives nothing rather than a clipped
    // number.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
    return value;
}

std::optional<std::pair<std::int64_t, std::int64_t>> parseLaunchLayout(QStringView text) {
    std::vector<std::int64_t> numbers;
    // "2x3", "2x3x" and "2xax3" all give (2, 3). "2x3x4" leaves three numbers and "2X3" none, so
    // both give nothing. Zero and negative numbers pass, so limits are the caller's task.
    for (QStringView piece : text.split(u'x', Qt::SkipEmptyParts))
        if (const auto number = parseLaunchInteger(piece)) numbers.push_back(*number);
    if (numbers.size() != 2) return std::nullopt;
    return std::pair{numbers[0], numbers[1]};
}

}  // namespace varnholt
