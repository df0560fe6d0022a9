/*
 * Flattens the workspace's studies, series and active pane into one ordered row list and words the
 * strip's headers, cards and tooltips. previewRows builds a fresh list on each call, first the
 * study sections and then, if it applies, the slice section. Rows carry ids and positions instead
 * of pointers to series, so whoever shows a row has to look its series up again. The text
 * functions take the patient-data switch as an argument and choose neutral wording when it is off.
 */
#include "panels/dicom_preview_rows.h"

#include <algorithm>

#include "dicom/dicom_tag_keys.h"
#include "panels/dicom_panel_content.h"
#include "platform/utf8_text.h"
#include "workspace/dicom_document_display.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

/// The slice section is shown while the comparison shows two or more panes of a series
/// and the lightbox is off.
bool showsSlices(const DICOMWorkspace& workspace) {
    return workspace.activeSeries().has_value() && workspace.panelCount() >= 2 && workspace.lightbox() == 0;
}

}  // namespace

std::vector<DICOMPreviewRow> previewRows(const DICOMWorkspace& workspace) {
    using Kind = DICOMPreviewRow::Kind;
    std::vector<DICOMPreviewRow> rows;
    const std::vector<std::string> studies = workspace.studies();
    for (std::size_t section = 0; section < studies.size(); ++section) {
        // These pointers refer to the workspace's own series and are dropped at the end of each
        // pass, so the series list must not change while the rows are built.
        std::vector<const DICOMSeries*> members;
        for (const DICOMSeries& series : workspace.series())
            if (series.first().studyID() == studies[section]) members.push_back(&series);
        // A study without series gets no rows, yet its section number stays used up, so section
        // numbers can have gaps.
        if (members.empty()) continue;
        const int number = static_cast<int>(section);
        DICOMPreviewRow header;
        header.kind = Kind::studyHeader;
        header.section = number;
        // The header text is later read from this series' first document, which is why a study row
        // needs a series id.
        header.seriesID = members.front()->id;
        header.count = static_cast<int>(members.size());
        header.key = studies[section];
        rows.push_back(std::move(header));
        for (const DICOMSeries* series : members) {
            DICOMPreviewRow card;
            card.kind = Kind::series;
            card.section = number;
            card.seriesID = series->id;
            card.key = series->id;
            rows.push_back(std::move(card));
        }
    }
    if (!showsSlices(workspace)) return rows;

    // One past the last study's number, so the slice section cannot share a number with a study.
    const int section = static_cast<int>(studies.size());
    const std::string seriesID = workspace.activeSeries()->id;
    const DICOMPaneRef pane = workspace.pane(workspace.activePanel());
    const std::vector<DICOMFrame>& frames = pane->frames();
    const int count = static_cast<int>(frames.size());
    const DICOMFrameRange range = workspace.frameRange(*pane);
    // The allowed range may reach past the frames: 2 to 24 over 10 frames gives rows 2 to 9, and
    // over a single frame gives none, leaving just the header.
    const int lower = std::clamp(range.lower, 0, count);
    const int upper = std::clamp(range.upper, 0, count);
    DICOMPreviewRow header;
    header.kind = Kind::sliceHeader;
    header.section = section;
    header.seriesID = seriesID;
    header.key = "slices";
    rows.push_back(std::move(header));
    for (int n = lower; n < upper; ++n) {
        const DICOMFrame& frame = frames[static_cast<std::size_t>(n)];
        DICOMPreviewRow slice;
        slice.kind = Kind::slice;
        slice.section = section;
        slice.seriesID = seriesID;
        slice.frame = frame;
        // The position counts from the pane's first frame, not from the start of the range, so
        // with a lower bound of 2 the first row has index 2 and is labelled 3.
        slice.index = n;
        slice.key = frame.id();
        rows.push_back(std::move(slice));
    }
    return rows;
}

DICOMStudyHeaderText studyHeaderText(const DICOMDocument& document, int count, bool showInfo) {
    DICOMStudyHeaderText header;
    header.patient = showInfo ? platform::utf8Text(document.patientName()) : QStringLiteral("Пациент");
    if (showInfo) {
        const auto birth = document.tag(tag_key::kPatientBirthDate);
        if (birth && !birth->empty()) header.birthDate = platform::utf8Text(*birth);
        header.date = displayDate(document);
    }
    // The lesson's name is shown even with patient data hidden; an ordinary study description is
    // not.
    if (isSpiderLesson(document))
        header.study = QStringLiteral("SPIDER 29 · DICOM");
    else if (const auto description = document.tag(tag_key::kStudyDescription); showInfo && description)
        header.study = platform::utf8Text(*description);
    header.summary = platform::utf8Text(document.modality()) + QStringLiteral(" · серий ") + QString::number(count);
    return header;
}

QString seriesCardTitle(const DICOMSeries& series, bool showInfo) {
    if (showInfo) return seriesWording(series.first());
    // A series without a number keeps the bare word, since an absent attribute is read as empty
    // text.
    return QStringLiteral("Серия ") +
           platform::utf8Text(series.first().tag(tag_key::kSeriesNumber).value_or(std::string_view()));
}

QString seriesCardToolTip(const DICOMSeries& series, bool showInfo) {
    return showInfo ? seriesCardTitle(series, true) : QStringLiteral("Серия");
}

QString sliceToolTip(int index) {
    return QStringLiteral("Срез ") + QString::number(index + 1) + QStringLiteral(" · перетащите в окно");
}

}  // namespace varnholt
