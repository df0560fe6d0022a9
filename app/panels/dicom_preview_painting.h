#pragma once
// How the series strip draws its rows: the heights each row takes at a strip width, and
// the painting of a study header, a series card, the slice header and a slice thumbnail.
// Every text is drawn as plain text. Shared by the strip's delegate and its pinned header.
#include <QRect>
#include <QString>

#include "panels/dicom_preview_rows.h"
#include "panels/dicom_thumbnails.h"

class QPainter;

namespace varnholt {

/// The side of a thumbnail square in a strip of `width`.
int thumbnailSide(int width);

int studyHeaderHeight(const DICOMStudyHeaderText& text, int width);
int seriesCardHeight(int width);
int sliceHeaderHeight();
int sliceRowHeight(int width);

void paintStudyHeader(QPainter& painter, const QRect& rect, const DICOMStudyHeaderText& text);

struct DICOMSeriesCardContent {
    QString title;
    bool selected = false;
    qint64 frameCount = 0;
    DICOMThumbnailLook look;
};
void paintSeriesCard(QPainter& painter, const QRect& rect, int width, const DICOMSeriesCardContent& card);
/// The square of the card's thumbnail inside the card's row rectangle.
QRect seriesCardSquare(const QRect& rect, int width);

/// "Срезы · " and the active pane's number (`activePanel` + 1).
QString sliceHeaderTitle(int activePanel);
void paintSliceHeader(QPainter& painter, const QRect& rect, int activePanel);

void paintSliceRow(QPainter& painter, const QRect& rect, int width, int index, bool current,
                   const DICOMThumbnailLook& look);

}  // namespace varnholt
