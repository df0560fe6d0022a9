#include "shell/launch_arguments.h"

#include <utility>

namespace varnholt {

bool hasLaunchOption(const QStringList& arguments, const QString& option) {
    return arguments.contains(option, Qt::CaseSensitive);
}

std::optional<QString> launchOptionValue(const QStringList& arguments, const QString& option) {
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size()) return std::nullopt;
    return arguments.at(at + 1);
}

std::optional<LabSection> sectionForLaunchValue(const QString& value) {
    static const std::pair<const char*, LabSection> kNames[] = {
        {"corvasse", LabSection::practice},   {"library", LabSection::library},
        {"course", LabSection::course},       {"review", LabSection::review},
        {"atlas", LabSection::atlas},         {"assistant", LabSection::assistant},
        {"patients", LabSection::patients},   {"cabinet", LabSection::cabinet},
        {"presentations", LabSection::presentations},
        {"imaging", LabSection::imaging},     {"dicom", LabSection::imaging},
    };
    for (const auto& [name, section] : kNames)
        if (value == QLatin1String(name)) return section;
    for (LabSection section : kAllLabSections) {
        const std::optional<LantrelTopic> topic = lantrelTopic(section);
        if (topic && rawValue(*topic) == value) return section;
    }
    return std::nullopt;
}

}  // namespace varnholt
