#pragma once
// The course screens over a course model of the test's own: the shipped course and
// catalogue, or the small fixture course of tests/fixtures/course, with a resource bundle
// that has the program's clinical-rounds page or not. Reading a card the way a user does: its texts
// from top to bottom.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "course/course_model.h"
#include "course/spaced_text_label.h"
#include "support/file_bytes.h"
#include "theme/caption_link.h"
#include "theme/symbol_label.h"

namespace varnholt::test {

inline std::filesystem::path shippedBundle() { return std::filesystem::path(VARNHOLT_SOURCE_DIR) / "resources/bundle"; }
inline std::filesystem::path courseFixtures() { return std::filesystem::path(VARNHOLT_TEST_FIXTURES) / "course"; }

inline std::vector<CourseModule> readCourse(const std::filesystem::path& folder) {
    return decodeCourseModules(readBytes(folder / "course.json"));
}
/// The shipped catalogue: "catalog", then "ombrisk-catalog".
inline std::vector<SourceRecord> shippedSources() {
    std::vector<SourceRecord> sources = decodeSourceRecords(readBytes(shippedBundle() / "catalog.json"));
    for (SourceRecord& record : decodeSourceRecords(readBytes(shippedBundle() / "ombrisk-catalog.json")))
        sources.push_back(std::move(record));
    return sources;
}
inline std::vector<SourceRecord> fixtureSources() {
    return decodeSourceRecords(readBytes(courseFixtures() / "catalog.json"));
}

/// The course model as the root model would be: notifies only on a change.
class FixedCourseModel final : public CourseModel {
public:
    FixedCourseModel(std::vector<CourseModule> modules, std::vector<SourceRecord> sources, const QString& bundle)
        : modules_(std::move(modules)), sources_(std::move(sources)), resources_(bundle) {}

    const std::vector<CourseModule>& modules() const override { return modules_; }
    const std::vector<SourceRecord>& sources() const override { return sources_; }
    QString selectedModule() const override { return selected_; }
    void setSelectedModule(const QString& id) override {
        if (selected_ == id) return;
        selected_ = id;
        ++selections;
        emit selectedModuleChanged();
    }
    void openCourse() override { ++courseOpenings; }
    const ResourceBundle& resources() const override { return resources_; }

    void setModules(std::vector<CourseModule> modules) {
        modules_ = std::move(modules);
        emit modulesChanged();
    }

    int selections = 0;
    int courseOpenings = 0;

private:
    std::vector<CourseModule> modules_;
    std::vector<SourceRecord> sources_;
    ResourceBundle resources_;
    QString selected_ = QStringLiteral("01");
};

/// A resource bundle of the test's own, with the program's web module pages (the rounds
/// page among them) or without any.
class RoundsBundle {
public:
    explicit RoundsBundle(bool withPages) {
        EXPECT_TRUE(root_.isValid());
        if (!withPages) return;
        for (const auto& entry : std::filesystem::directory_iterator(VARNHOLT_BUNDLE_DIR)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".html" || extension == ".js" || extension == ".css")
                std::filesystem::copy_file(entry.path(),
                                           std::filesystem::path(root_.path().toStdString()) / entry.path().filename());
        }
        EXPECT_TRUE(QFile::exists(page()));
    }
    QString folder() const { return root_.path(); }
    QString page() const { return root_.filePath(QStringLiteral("course-rounds.html")); }

private:
    QTemporaryDir root_;
};

/// The text a widget of a card shows; "—" for a divider, empty for anything else.
inline QString shownText(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (const auto* text = qobject_cast<const SpacedTextLabel*>(widget)) return text->text();
    if (const auto* link = qobject_cast<const CaptionLink*>(widget)) return link->text();
    if (const auto* row = qobject_cast<const SymbolLabel*>(widget)) return row->text();
    if (widget->height() == 1 || widget->maximumHeight() == 1) return QStringLiteral("—");
    return {};
}

/// The texts of the widgets `layout` holds, in its order, nested layouts included.
inline QStringList layoutTexts(const QLayout* layout) {
    QStringList texts;
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem* item = layout->itemAt(index);
        if (item->layout()) texts += layoutTexts(item->layout());
        if (item->widget() && !item->widget()->isHidden()) {
            const QString text = shownText(item->widget());
            if (!text.isEmpty()) texts.push_back(text);
        }
    }
    return texts;
}

}  // namespace varnholt::test
