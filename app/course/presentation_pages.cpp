#include "course/presentation_pages.h"

#include "course/course_lookup.h"
#include "course/spaced_text_label.h"
#include "platform/utf8_text.h"
#include "theme/caption_link.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_label.h"
#include "theme/theme_fonts.h"

namespace varnholt {

namespace {

constexpr int kProseLineGap = 10;

using platform::utf8Text;

QWidget* makeProse(const std::string& text, QWidget* parent) {
    return new SpacedTextLabel(utf8Text(text), themeFont(TextStyle::title3), CorvasseTheme::text(), kProseLineGap,
                               parent);
}

}  // namespace

QString presentationHeading(const CourseModule& module, int page) {
    switch (page) {
        case 0:
            return utf8Text(module.title);
        case 1:
            return QStringLiteral("Цели занятия");
        case 2:
            return QStringLiteral("Практическое задание");
        case 3:
            return QStringLiteral("Разбор и критерии");
        default:
            return QStringLiteral("Материалы к модулю");
    }
}

std::vector<QWidget*> makePresentationBody(const CourseModule& module, const std::vector<SourceRecord>& sources,
                                           int page, QWidget* parent) {
    switch (page) {
        case 0:
            return {makeProse(module.summary, parent)};
        case 1: {
            std::vector<QWidget*> rows;
            for (const std::string& objective : module.objectives) {
                auto* row = new SymbolLabel(QStringLiteral("circle.inset.filled"), utf8Text(objective),
                                            themeFont(TextStyle::title3), CorvasseTheme::text(), parent);
                row->setWordWrap(true);
                rows.push_back(row);
            }
            return rows;
        }
        case 2:
            return {makeProse(module.practice, parent)};
        case 3:
            return {makeProse(module.criteria, parent)};
        default: {
            std::vector<QWidget*> rows;
            for (const CourseMaterial& material : courseMaterials(module, sources)) {
                auto* link = new CaptionLink(material.label, QStringLiteral("arrow.up.right.square"), parent);
                link->setFont(themeFont(TextStyle::subheadline));
                link->setElidesText(true);
                link->setAddress(material.address);
                rows.push_back(link);
            }
            return rows;
        }
    }
}

}  // namespace varnholt
