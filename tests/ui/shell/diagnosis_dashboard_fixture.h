#pragma once
// The window over the program's own diagnosis catalogues: the ICD-10 titles and the
// directions' registry written at build time are copied into the test's bundle.
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "shell/dashboard_fixture.h"

namespace varnholt::test {

struct DiagnosisDashboardFixture : DashboardFixture {
    void SetUp() override {
        for (const char* name : {"icd10-ru.json", "compact-models.json"}) {
            const QString target = QDir(folder.bundle()).filePath(QString::fromLatin1(name));
            QFile::remove(target);
            ASSERT_TRUE(
                QFile::copy(QDir(QStringLiteral(VARNHOLT_BUNDLE_DIR)).filePath(QString::fromLatin1(name)), target))
                << name;
        }
    }
    void TearDown() override {
        dashboard.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        model.reset();
    }
};

}  // namespace varnholt::test
