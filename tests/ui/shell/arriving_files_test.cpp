// A file goes where its type says however it reaches the program: named on the command
// line, handed over by a second start, or chosen in the File menu's dialog.
#include <QTemporaryDir>

#include <chrono>
#include <functional>

#include "platform/reveal_channel.h"
#include "shell/arriving_files.h"
#include "shell/window_fixture.h"
#include "video/operative_media_controller.h"

namespace varnholt {
namespace {

/// Where a file ended up.
struct Destination {
    LabSection section;
    QString imagingFormat;
    bool viewerOpened;      // the DICOM viewer imported something
    bool volumeShown;       // a NIfTI volume was read
    std::size_t bookmarks;  // the journal's bookmarks were merged
    QString recording;      // what the operating room's player holds

    // Compares field by field, so a file that reaches the right section but also changes the
    // recording or adds a bookmark still fails.
    friend bool operator==(const Destination&, const Destination&) = default;
};

// GoogleTest prints a failed EXPECT_EQ through this operator. Without it the message would show
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const Destination& d) {
    return out << rawValue(d.section).toStdString() << " / " << d.imagingFormat.toStdString()
               << " viewer=" << d.viewerOpened << " volume=" << d.volumeShown << " bookmarks=" << d.bookmarks
               << " recording=" << d.recording.toStdString();
}

class ArrivingFiles : public test::WindowFixture {
public:
    // Reads everything from the root model and nothing from widgets, so the three ways in are
    // compared on the same footing.
    Destination destination() const {
        return {model->section(),      model->imagingFormat(),    model->dicom().hasOpened(),
                bool(model->volume()), model->bookmarks().size(), model->media()->sourceID()};
    }

    void byCommandLine(const QString& file) {
        openLaunchFiles(*model, {QStringLiteral("varnholt"), file}, QDir::current());
    }
    // Returns void because GoogleTest's ASSERT macros need that; a failed one leaves this helper,
    // not the test that called it. The server must listen before sendReveal connects. It is
    // declared after the temporary folder and so is destroyed before the folder with its socket is
    // removed.
    void bySecondStart(const QString& file) {
        QTemporaryDir sockets;
        RevealServer reveal;
        const QString socket = sockets.filePath(QStringLiteral("reveal.sock"));
        ASSERT_TRUE(reveal.listen(socket));
        receiveSecondStarts(reveal, *window, *model);
        int arrived = 0;
        QObject::connect(&reveal, &RevealServer::revealRequested, [&] { ++arrived; });
        ASSERT_TRUE(sendReveal(socket, {file}, std::chrono::milliseconds(2000)));
        // The server and its connections live only as long as this call, so the request has to
        // arrive before it returns.
        ASSERT_TRUE(test::spinUntil([&] { return arrived == 1; }));
    }
    // The answer is set before the trigger because the menu item asks for a file as it runs. The
    // modes must then hold exactly one entry, so a second dialog or a narrower mode fails.
    void byFileMenu(const QString& file) {
        dialogs.answer = {file};
        fileMenuItem(QStringLiteral("Открыть DICOM, МРТ или видео…"))->trigger();
        EXPECT_EQ(dialogs.modes(), std::vector<OpenDialogMode>{OpenDialogMode::anyFile});
    }
};

TEST_F(ArrivingFiles, EveryWayInGoesWhereTheFileTypeSays) {
    struct Kind {
        const char* what;
        std::function<QString(ArrivingFiles&)> file;
        Destination expected;
    };
    // Each row lists the fields a type leaves alone as well as those it changes. Only the video
    // replaces "V03" with "LOCAL", and only NIfTI changes the format, so a DICOM file is told
    // apart by viewerOpened.
    const Kind kinds[] = {
        {"DICOM",
         [](ArrivingFiles& t) { return t.dicomFile(); },
         {LabSection::imaging, QStringLiteral("dicom"), true, false, 0, QStringLiteral("V03")}},
        {"NIfTI",
         [](ArrivingFiles& t) { return t.niftiFile(); },
         {LabSection::imaging, QStringLiteral("nifti"), false, true, 0, QStringLiteral("V03")}},
        {"journal",
         [](ArrivingFiles& t) { return t.journalFile(); },
         {LabSection::review, QStringLiteral("dicom"), false, false, 1, QStringLiteral("V03")}},
        {"video",
         [](ArrivingFiles& t) { return t.videoFile(); },
         {LabSection::practice, QStringLiteral("dicom"), false, false, 0, QStringLiteral("LOCAL")}},
    };
    const struct {
        const char* what;
        void (ArrivingFiles::*deliver)(const QString&);
    } channels[] = {
        {"command line", &ArrivingFiles::byCommandLine},
        {"second start", &ArrivingFiles::bySecondStart},
        {"File menu", &ArrivingFiles::byFileMenu},
    };
    for (const Kind& kind : kinds)
        for (const auto& channel : channels) {
            SCOPED_TRACE(std::string(kind.what) + " by " + channel.what);
            // A new window for each of the twelve pairs keeps one delivery from counting in the
            // next: a viewer opened by the DICOM rows would break the NIfTI rows, which expect
            // false.
            closeWindow();
            startWindow();
            // The cabinet is no row's expected section, so the delivery itself has to change the
            // section.
            model->setSection(LabSection::cabinet);
            (this->*channel.deliver)(kind.file(*this));
            ASSERT_TRUE(settled());
            EXPECT_EQ(destination(), kind.expected);
        }
}

}  // namespace
}  // namespace varnholt
