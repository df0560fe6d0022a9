// The icon set: every symbol name the shell, the DICOM screen, the practice screen and the
// atlas use has its own drawing; an unknown name gives the fallback; icons take the colour
// asked for.
#include <QImage>

#include <gtest/gtest.h>

#include "shell/lab_section.h"
#include "simulator/surgical_tool.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"

namespace varnholt {
namespace {

// Judges icons by their pixels: each symbol is rendered and compared with the picture an unknown
// name gives, and in some tests with other symbols. This helper turns every rendering into one
// size and one pixel format, because QImage equality fails on a differing format even when the
// pictures look alike. White is the default colour, so pictures compared with each other differ by
// shape alone. The colour tests pass their own colour or go through symbolIcon(), which also
// covers the disabled state. A last test checks the theme's fonts and shares nothing with the icon
// checks.
QImage drawn(const QString& name, const QColor& colour = Qt::white) {
    return symbolPixmap(name, QSize(24, 24), colour).toImage().convertToFormat(QImage::Format_ARGB32);
}

// A name passes when it is known and its picture differs from the fallback. Likeness between two
// symbols is not tested here but in the pair and told-apart tests below.
TEST(SymbolIcon, EveryNamedSymbolHasItsOwnDrawing) {
    QStringList names;
    // Sections and surgical tools supply their own names, so one added to those sets is covered
    // without an edit here. The literal names have to be kept in step with the screens by hand.
    for (LabSection section : kAllLabSections) names << icon(section);
    names << "graduationcap.fill"
          << "lock.fill"
          << "lock.open.fill"  // sidebar
          << "timer"
          << "film"
          << "hand.raised.fingers.spread"
          << "book.closed"  // dashboard header
          << "xmark"
          << "xmark.circle"
          << "exclamationmark.triangle"  // DICOM screen
          << "checkmark.circle.fill"
          << "circle.inset.filled"
          << "circle"
          << "viewfinder"
          << "exclamationmark.triangle.fill"
          << "arrow.right"  // practice screen
          << "checkmark.circle"
          << "exclamationmark.circle"
          << "bookmark.fill"
          << "square.and.arrow.up"
          << "video"  // instruments and journal screens
          << "magnifyingglass"
          << "cube"
          << "cube.transparent"
          << "rectangle.portrait"
          << "rectangle.lefthalf.inset.filled"
          << "rectangle"
          << "info.circle"  // anatomy atlas
          << "stethoscope"  // course screen
          << "cross.case";
    // fromUtf8() gets a bare pointer and reads up to the terminating zero, so icon(tool) must
    // refer to zero-terminated text.
    for (SurgicalTool tool : allSurgicalTools()) names << QString::fromUtf8(icon(tool).data());
    const QImage fallback = drawn(QStringLiteral("no.such.symbol"));
    for (const QString& name : names) {
        EXPECT_TRUE(hasSymbol(name)) << name.toStdString();
        EXPECT_NE(drawn(name), fallback) << name.toStdString();
    }
}

// Each pair has names or shapes close enough to be mixed up. If a lookup ignored the ending of
// "bookmark.fill", for instance, both sides would give one picture and the comparison would fail.
TEST(SymbolIcon, OutlinedAndFilledOrMirroredFormsDiffer) {
    const std::pair<const char*, const char*> pairs[] = {
        {"bookmark", "bookmark.fill"},
        {"checkmark.circle", "checkmark.circle.fill"},
        {"checkmark.circle", "exclamationmark.circle"},
        {"square.and.arrow.up", "square.and.arrow.down"},
        {"exclamationmark.circle", "info.circle"},
        {"rectangle", "rectangle.portrait"},
        {"rectangle", "rectangle.lefthalf.inset.filled"},
        {"case", "cross.case"},
    };
    for (const auto& [one, other] : pairs)
        EXPECT_NE(drawn(QString::fromLatin1(one)), drawn(QString::fromLatin1(other))) << one;
}

TEST(SymbolIcon, UnknownOrPathLikeNamesGiveTheFallback) {
    const QImage fallback = drawn(QStringLiteral("no.such.symbol"));
    EXPECT_FALSE(fallback.isNull());
    // A fully transparent image is not null, so the check above cannot tell a blank fallback from
    // a drawn one. Counting every pixel with some alpha does: more than 20 of the 576 must be
    // touched.
    int inked = 0;
    for (int y = 0; y < fallback.height(); ++y)
        for (int x = 0; x < fallback.width(); ++x) inked += fallback.pixelColor(x, y).alpha() > 0;
    EXPECT_GT(inked, 20);  // something is drawn
    // Lookup is exact. "xmark" is a known symbol, yet a path before it, a slash after it or
    // capitals make it unknown, so a name is never tidied into a match.
    for (const char* name : {"", "../icons/xmark", "xmark/", "XMARK"}) {
        EXPECT_FALSE(hasSymbol(QString::fromUtf8(name))) << name;
        EXPECT_EQ(drawn(QString::fromUtf8(name)), fallback) << name;
    }
    // No colour is given here, so the icon uses the theme's text colour; the expected picture must
    // be drawn in that colour, not in the helper's white.
    const QIcon unknown = symbolIcon(QStringLiteral("no.such.symbol"));
    EXPECT_FALSE(unknown.isNull());
    EXPECT_EQ(unknown.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32),
              drawn(QStringLiteral("no.such.symbol"), CorvasseTheme::text()));
}

TEST(SymbolIcon, DrawsInTheColourAskedForAndMutedWhenDisabled) {
    // Returns the number of solid pixels, or -1 at the first one more than 2 off in a channel.
    // Since -1 also fails the "more than 20" checks, one number covers both a wrong colour and too
    // little ink.
    const auto onlyColour = [](const QImage& image, const QColor& colour) {
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // Smoothed edges are skipped because colour is commonly stored multiplied by alpha
                // and loses precision there: at alpha 10 one stored step is about 25 steps of
                // colour, at 200 only about 1.3.
                if (pixel.alpha() < 200) continue;
                ++inked;
                if (qAbs(pixel.red() - colour.red()) > 2 || qAbs(pixel.green() - colour.green()) > 2 ||
                    qAbs(pixel.blue() - colour.blue()) > 2)
                    return -1;
            }
        return inked;
    };
    EXPECT_GT(onlyColour(drawn(QStringLiteral("lock.fill"), QColor(200, 30, 40)), QColor(200, 30, 40)), 20);
    // Only the mode is passed, so the muted colour must come from the icon itself.
    const QImage disabled = symbolIcon(QStringLiteral("lock.fill"))
                                .pixmap(QSize(24, 24), QIcon::Disabled)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(onlyColour(disabled, CorvasseTheme::muted()), 20);
}

/// Expects every one of `names` to have a drawing of its own, unlike the fallback and
/// unlike each other's.
void expectToldApart(const QStringList& names) {
    const QImage fallback = drawn(QStringLiteral("no.such.symbol"));
    std::vector<QImage> images;
    for (const QString& name : names) {
        EXPECT_TRUE(hasSymbol(name)) << name.toStdString();
        const QImage image = drawn(name);
        EXPECT_NE(image, fallback) << name.toStdString();
        // Compares with the earlier pictures only, so each pair is met once: 13 names make 78
        // comparisons. The picture is stored after this loop, or it would be compared with itself.
        // Both lists share an index, which lets the message name the earlier symbol; a name listed
        // twice fails.
        for (std::size_t other = 0; other < images.size(); ++other)
            EXPECT_NE(image, images[other]) << name.toStdString() << " looks like " << names[int(other)].toStdString();
        images.push_back(image);
    }
}

TEST(SymbolIcon, PanelAndMenuControlsAreToldApart) {
    // The pane header's sync, pin, maximise and drop controls, and the window menu's
    // entries: each its own drawing, none like another.
    expectToldApart({"video", "folder", "square.and.arrow.down", "playpause", "bookmark",
                     "arrow.up.left.and.arrow.down.right", "link", "link.badge.plus", "pin.fill", "square",
                     "square.on.square", "square.grid.3x2", "rectangle.stack.badge.plus"});
}

// Likeness is checked within one call only, so symbols that must differ have to stand in the same
// list. That is why "video", "folder" and "bookmark" appear both here and in the list above.
TEST(SymbolIcon, RecordingAndEvidenceControlsAreToldApart) {
    // The recording screens' transport, sources and panels, the library's kinds and the
    // evidence sheet: outlined and filled forms, the two directions of a jump and the
    // badged forms all differ.
    expectToldApart({"film",
                     "film.stack",
                     "video",
                     "video.fill",
                     "video.slash",
                     "arrow.up.right.video",
                     "play.rectangle",
                     "rectangle.stack.badge.play",
                     "play.fill",
                     "pause.fill",
                     "play.circle",
                     "play.circle.fill",
                     "backward.end",
                     "forward.end",
                     "gobackward",
                     "gobackward.10",
                     "goforward.10",
                     "arrow.clockwise",
                     "arrow.counterclockwise",
                     "speedometer",
                     "magnifyingglass",
                     "plus.magnifyingglass",
                     "minus.magnifyingglass",
                     "bookmark",
                     "bookmark.fill",
                     "bookmark.badge.plus",
                     "text.bubble",
                     "hand.draw",
                     "wrench.and.screwdriver",
                     "folder",
                     "folder.badge.plus",
                     "person.2",
                     "doc",
                     "doc.text",
                     "doc.text.magnifyingglass",
                     "book",
                     "book.closed",
                     "books.vertical",
                     "square.3.layers.3d",
                     "square.stack.3d.up",
                     "line.3.horizontal",
                     "waveform",
                     "waveform.path",
                     "waveform.path.ecg",
                     "location.fill",
                     "arrow.up.right.square",
                     "scope",
                     "viewfinder",
                     "xmark.circle",
                     "checklist",
                     "link.badge.plus",
                     "square.and.arrow.down",
                     "square.on.square",
                     "cube",
                     "point.topleft.down.to.point.bottomright.curvepath"});
}

// pixelSize() gives -1 for a font sized in points, so the title check also requires sizing in
// pixels. families() reports the families asked for, not those installed, so the last check does
// not depend on the machine's fonts.
TEST(ThemeFonts, HeadlineIsSemiboldAndTheSansFallsBackToDejaVu) {
    EXPECT_EQ(themeFont(TextStyle::headline).weight(), QFont::DemiBold);
    EXPECT_EQ(themeFont(TextStyle::body).weight(), QFont::Normal);
    EXPECT_EQ(themeFont(TextStyle::title2).pixelSize(), 17);
    EXPECT_TRUE(themeFont(TextStyle::body).families().contains(QStringLiteral("DejaVu Sans")));
}

}  // namespace
}  // namespace varnholt
