#pragma once
// One voxel-axis slice of a teaching volume as the slice panel draws it: the slice's
// position from a slider fraction, its 8-bit grey image, its physical proportions and
// the box it is drawn in.
#include <QImage>
#include <QRectF>

class QPainter;

namespace varnholt {

struct NiftiVolume;

/// The slice number for a slider `fraction` (0…1) on an axis of `count` slices:
/// fraction × (count − 1) truncated toward zero, kept within 0…count − 1.
int sliceIndex(double fraction, int count);

/// The slice perpendicular to `axis` at `index` as a grey image over the volume's whole
/// value range: columns along the lower in-plane axis, rows up the higher one. The image
/// holds the slice's own bytes (no copy); null when the slice is empty.
QImage slicePicture(const NiftiVolume& volume, int axis, int index);

/// Width over height of the slice perpendicular to `axis` in millimetres.
double sliceAspect(const NiftiVolume& volume, int axis);

/// The largest box of proportion `aspect` inside `band`, centred in it.
QRectF fittedBox(const QRectF& band, double aspect);

/// Fills `band` black and draws `picture` stretched into fittedBox(band, aspect),
/// smoothly.
void paintSlice(QPainter& painter, const QRectF& band, const QImage& picture, double aspect);

}  // namespace varnholt
