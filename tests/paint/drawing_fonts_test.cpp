// The fonts text is drawn with: each asks for one DejaVu family by name and gets it, so the
// goldens (and the screen) stay the same whatever other fonts the machine has.
#include <QFontInfo>
#include <gtest/gtest.h>

#include <functional>

#include "canvas/dicom_paint.h"
#include "panels/dicom_panel_overlay.h"
#include "theme/theme_fonts.h"

namespace varnholt {
namespace {

const QString kSans = QStringLiteral("DejaVu Sans");
const QString kMono = QStringLiteral("DejaVu Sans Mono");

struct FontCase {
    const char* name;
    std::function<QFont()> font;
    QString family;
};

const FontCase kFonts[] = {
    {"body", [] { return themeFont(TextStyle::body); }, kSans},
    {"headline", [] { return themeFont(TextStyle::headline); }, kSans},
    {"caption, monospaced", [] { return themeMonospacedFont(TextStyle::caption); }, kMono},
    {"11 points, semibold", [] { return themeFontOfSize(11, QFont::DemiBold); }, kSans},
    {"12 points, monospaced", [] { return themeMonospacedFontOfSize(12, QFont::Medium); }, kMono},
    {"canvas caption", [] { return canvasFont(kCanvasCaptionSize, QFont::Medium, true); }, kMono},
    {"canvas direction letter", [] { return canvasFont(12, QFont::Medium); }, kSans},
    {"panel overlay line", [] { return DICOMPanelOverlay::lineFont(); }, kSans},
};

TEST(DrawingFonts, EachAsksForOneShippedFamilyAndGetsIt) {
    for (const FontCase& row : kFonts) {
        const QFont font = row.font();
        EXPECT_EQ(font.families().join(QStringLiteral(", ")).toStdString(), row.family.toStdString()) << row.name;
        EXPECT_EQ(QFontInfo(font).family().toStdString(), row.family.toStdString()) << row.name;
    }
}

}  // namespace
}  // namespace varnholt
