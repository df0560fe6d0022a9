#pragma once
// A video frame turned into the picture the screen paints, at the size it is painted at:
// the planar and semi-planar 4:2:0 formats the decoders give (I420, YV12, NV12, NV21) are
// converted and scaled in one pass (nearest sample, BT.601 or BT.709, limited or full
// range), which costs far less than converting the whole frame and scaling it afterwards;
// any other format goes through Qt's own conversion.
#include <QImage>
#include <QSize>
#include <QVideoFrame>

namespace varnholt {

/// The picture of `frame` at `size` (at most the frame's own size is worth it; the caller
/// decides), written into `picture`, whose buffer is reused when it fits. A null picture
/// for an invalid frame or an empty size.
void pictureOfFrame(const QVideoFrame& frame, QSize size, QImage& picture);

}  // namespace varnholt
