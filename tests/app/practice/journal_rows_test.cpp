// The journal's rows name each entry's stage by its Russian title; the exported journal
// keeps the stage ids.
#include <gtest/gtest.h>

#include <QLocale>

#include <string>
#include <vector>

#include "practice/journal_rows.h"
#include "simulator/training_session.h"
#include "simulator/training_session_json.h"

namespace varnholt {
namespace {

struct StageCase {
    const char* stored;
    const char* shown;
};

// "custom-stage": a stage text of an imported journal that names none of the route's stages.
const StageCase kStages[] = {
    {"bone", "Костный ориентир"},  {"optics", "Микроскоп"},          {"corridor", "Рабочий коридор"},
    {"plan", "Подготовка и план"}, {"custom-stage", "custom-stage"},
};

TEST(JournalRows, AnEntryShowsTheTitleOfItsStage) {
    TrainingSession session;
    for (const StageCase& row : kStages) session.events.push_back(SessionEvent::make(row.stored, "Действие", true));
    const std::vector<JournalRow> rows = journalRows(session, {}, QLocale(QLocale::Russian));
    ASSERT_EQ(rows.size(), std::size(kStages));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StageCase& row = kStages[std::size(kStages) - 1 - i];  // newest first
        EXPECT_TRUE(rows[i].detail.startsWith(QString::fromUtf8(row.shown) + QStringLiteral(" · ")))
            << rows[i].detail.toStdString();
        EXPECT_EQ(toJSON(session.events[std::size(kStages) - 1 - i], DateCoding::iso8601).at("stage"), row.stored);
    }
}

}  // namespace
}  // namespace varnholt
