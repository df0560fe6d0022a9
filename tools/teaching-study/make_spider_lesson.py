#!/usr/bin/python3
"""Writes the teaching study that ships with the program, SPIDER29-DICOM.zip.

    /usr/bin/python3 make_spider_lesson.py --archive OUT.zip [--header OUT.h]
                                           [--mask OUT.fieldmask]

The public lumbar study the lessons are written around cannot be bundled, so the
program ships this stand-in: one sagittal MR series of 26 single-frame, 16-bit
MONOCHROME2 files of 448 columns x 402 rows, showing a synthetic lumbar-like phantom.
Its Series Description and Image Comments say so in plain words.

The phantom is drawn from a label map (label_map() below, one byte per voxel in the
order of the volume the viewer builds: column fastest, then row, then slice):

    1...6      vertebrae counted from below (1 is the sacrum; vertebra n lies directly
               below disc n)
    100        the spinal canal
    201...206  the intervertebral discs counted from below (201 is L5/S1)

Each disc is centred on its teaching anchor (DISC_ANCHORS: column, row, slice), so the
anchor voxel carries the disc's label. The teaching-mask resource SPIDER29.fieldmask is
this map as one raw DEFLATE stream (no zlib or gzip wrapper); the header also carries
the SHA-256 of the inflated map.

Geometry. Columns run towards the patient's back (0, 1, 0), rows towards the head
(0, 0, 1), so the slice normal points to the patient's left and the series sorts from
the right side to the left. Rows growing towards the head put the discs numbered from
below at growing rows, as the anchors require; the viewer turns such images upside
down for display, so the spine stands head-up on screen. Square pixels of 0.875 mm, a
regular slice step of 3.5 mm (Slice Thickness equal to it), the spine's midline between
slices 12 and 13. Frames 0, 1, 24 and 25 are only partly covered (the rest of those
frames is 0); every pixel of frames 2...23 is above 0.

Determinism: every number is fixed (UIDs derived from fixed names, no clock), pixels
come from IEEE arithmetic and integer hashing only, and the archive has fixed entry
order, times and attributes, so repeated runs write identical bytes.

DATASET_IDENTIFIER is the text the program looks for in Derivation Description
(0008,2111) to know the teaching study; it names this phantom, version 1.
"""
import argparse
import hashlib
import io
import os
import sys
import uuid
import zipfile
import zlib

import numpy
import pydicom
from pydicom.dataset import FileDataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from tool_files import write_atomically  # noqa: E402

DATASET_IDENTIFIER = "VARNHOLT-SPIDER29-PHANTOM-V1"
ARCHIVE_NAME = "SPIDER29-DICOM.zip"
FOLDER_IN_ARCHIVE = "SPIDER29-DICOM"

COLUMNS, ROWS, SLICES = 448, 402, 26
PIXEL_MM = 0.875          # row and column spacing
SLICE_STEP_MM = 3.5       # between slice centres, also the slice thickness
MIDLINE_SLICE = 12.5      # slice coordinate of the spine's mid-sagittal plane
COLUMN_DIRECTION = (0, 1, 0)   # towards the back
ROW_DIRECTION = (0, 0, 1)      # towards the head
FIRST_PIXEL_Y_MM = -183.75     # patient y of column 0
FIRST_PIXEL_Z_MM = -175.0      # patient z of row 0

# Disc number (from below), column, row, slice of the voxel each teaching grading
# is anchored on.
DISC_ANCHORS = [
    (1, 225, 176, 14),
    (2, 215, 215, 14),
    (3, 194, 255, 11),
    (4, 194, 302, 10),
    (5, 205, 345, 12),
    (6, 214, 380, 14),
]
PARTLY_FILLED_FRAMES = (0, 1, 24, 25)

CANAL_LABEL = 100
DISC_LABEL_BASE = 200

UID_NAMESPACE = uuid.UUID("6f1d0c2a-8f57-4b8e-9a35-2d4c51e0a7b3")

# Shape sizes in pixels (in-plane) and millimetres (left-right).
DISC_HALF_THICKNESS = (5.5, 6.5, 7.0, 6.5, 6.0, 5.5)
DISC_HALF_DEPTH, DISC_HALF_WIDTH_MM = 24.0, 26.0
BODY_HALF_DEPTH, BODY_HALF_WIDTH_MM = 23.0, 25.0
SACRUM_LENGTH, SACRUM_HALF_WIDTH_MM = 120.0, 40.0
SACRUM_DIRECTION = (0.48, -0.88)   # down the sacrum: backwards and towards the feet
CANAL_GAP, CANAL_HALF_DEPTH, CANAL_HALF_WIDTH_MM = 4.0, 9.0, 11.0
SACRAL_CANAL_LENGTH = 80.0

# Tissue codes of the drawing beyond the labels (never part of the label map).
AIR, FAT, MUSCLE, VISCERA, AORTA, UNLABELLED_BONE = 240, 241, 242, 243, 244, 245


def uid(name):
    """A fixed UID derived from a name (ISO/IEC 9834-8 form, 2.25.<uuid>)."""
    return "2.25." + str(uuid.uuid5(UID_NAMESPACE, name).int)


STUDY_UID = uid("study")
SERIES_UID = uid("series")
FRAME_OF_REFERENCE_UID = uid("frame-of-reference")
IMPLEMENTATION_UID = uid("implementation")
MR_IMAGE_STORAGE = "1.2.840.10008.5.1.4.1.1.4"


def lateral_mm(slice_index):
    """Distance of a slice from the spine's midline, mm, positive to the patient's left."""
    return (slice_index - MIDLINE_SLICE) * SLICE_STEP_MM


def unit(v):
    v = numpy.asarray(v, dtype=numpy.float64)
    return v / numpy.sqrt(numpy.dot(v, v))


def posterior_normal(direction):
    """The in-plane perpendicular of an upward or downward direction that points backwards."""
    normal = numpy.array([direction[1], -direction[0]])
    return normal if normal[0] >= 0 else -normal


class Plane:
    """In-plane pixel grids (column, row) of the sagittal slices."""

    def __init__(self):
        self.row, self.column = numpy.mgrid[0:ROWS, 0:COLUMNS].astype(numpy.float64)

    def along(self, origin, direction):
        return (self.column - origin[0]) * direction[0] + (self.row - origin[1]) * direction[1]


def disc_centres():
    return [numpy.array([column, row], dtype=numpy.float64) for _, column, row, _ in DISC_ANCHORS]


def disc_axes(centres):
    """The spine's upward direction at each disc."""
    axes = []
    for index in range(len(centres)):
        below = centres[max(index - 1, 0)]
        above = centres[min(index + 1, len(centres) - 1)]
        axes.append(unit(above - below))
    return axes


def spine_axis_column(centres):
    """Column of the spine's axis for every row (piecewise linear through the discs,
    down the sacrum below disc 1, straight on above disc 6), and the factor that turns
    a depth measured across the axis into columns."""
    sacral = unit(SACRUM_DIRECTION)
    low = centres[0] + sacral * SACRUM_LENGTH
    top_slope = (centres[-1][0] - centres[-2][0]) / (centres[-1][1] - centres[-2][1])
    top_row = ROWS + 40.0
    top = numpy.array([centres[-1][0] + top_slope * (top_row - centres[-1][1]), top_row])
    knots = [low] + centres + [top]
    rows = numpy.array([k[1] for k in knots])
    columns = numpy.array([k[0] for k in knots])
    every_row = numpy.arange(ROWS, dtype=numpy.float64)
    axis = numpy.interp(every_row, rows, columns)
    slope = numpy.interp(every_row + 0.5, rows, columns) - numpy.interp(every_row - 0.5, rows, columns)
    return axis, numpy.sqrt(1.0 + slope * slope)


def inside_ellipse(depth, half_depth, lateral, half_width):
    """Inside the cross-section ellipse; depth is an in-plane array, lateral a number."""
    left = 1.0 - (lateral / half_width) ** 2
    if left <= 0:
        return numpy.zeros(depth.shape, dtype=bool)
    return (depth / half_depth) ** 2 <= left


def draw(plane, slice_index, shapes):
    """Labels and tissue codes of one slice: (labels, tissue, nucleus)."""
    w = lateral_mm(slice_index)
    centres, axes, axis_column, stretch = shapes
    labels = numpy.zeros((ROWS, COLUMNS), dtype=numpy.uint8)
    nucleus = numpy.zeros((ROWS, COLUMNS), dtype=bool)
    bone = numpy.zeros((ROWS, COLUMNS), dtype=bool)

    def paint(region, value):
        free = region & (labels == 0) & ~bone
        labels[free] = value
        return free

    # Discs first: every anchor stays inside its disc.
    for index, (centre, up) in enumerate(zip(centres, axes)):
        height = plane.along(centre, up)
        depth = plane.along(centre, posterior_normal(up))
        half = DISC_HALF_THICKNESS[index]
        disc = (numpy.abs(height) <= half) & inside_ellipse(depth, DISC_HALF_DEPTH, w, DISC_HALF_WIDTH_MM)
        paint(disc, DISC_LABEL_BASE + index + 1)
        nucleus |= disc & (numpy.abs(height) <= half - 2.0) & inside_ellipse(
            depth - 2.0, 0.6 * DISC_HALF_DEPTH, w, 0.6 * DISC_HALF_WIDTH_MM)

    # Vertebral bodies 2...6 between their discs.
    for number in range(2, 7):
        below, above = centres[number - 2], centres[number - 1]
        middle = (below + above) / 2.0
        depth = plane.along(middle, posterior_normal(unit(above - below)))
        body = ((plane.along(below, axes[number - 2]) >= DISC_HALF_THICKNESS[number - 2])
                & (plane.along(above, axes[number - 1]) <= -DISC_HALF_THICKNESS[number - 1])
                & inside_ellipse(depth, BODY_HALF_DEPTH, w, BODY_HALF_WIDTH_MM))
        paint(body, number)

    # Vertebra 1, the sacrum: below disc 1, tapering down and backwards.
    sacral = unit(SACRUM_DIRECTION)
    along = plane.along(centres[0], sacral)
    taper = 1.0 - 0.6 * numpy.clip(along / SACRUM_LENGTH, 0.0, 1.0)
    across = plane.along(centres[0], posterior_normal(sacral))
    sacrum = ((plane.along(centres[0], axes[0]) <= -DISC_HALF_THICKNESS[0])
              & (along >= 0) & (along <= SACRUM_LENGTH)
              & ((across / (BODY_HALF_DEPTH * taper)) ** 2 + (w / (SACRUM_HALF_WIDTH_MM * taper)) ** 2 <= 1.0))
    paint(sacrum, 1)

    # The next vertebra up, cut by the image edge: drawn, but not labelled.
    top = ((plane.along(centres[-1], axes[-1]) >= DISC_HALF_THICKNESS[-1])
           & inside_ellipse(plane.along(centres[-1], posterior_normal(axes[-1])), BODY_HALF_DEPTH, w,
                            BODY_HALF_WIDTH_MM))
    top &= labels == 0
    bone |= top

    # The canal behind the bodies, narrowing inside the sacrum.
    rows = numpy.arange(ROWS, dtype=numpy.float64)[:, None]
    canal_half = numpy.where(
        rows >= centres[0][1], CANAL_HALF_DEPTH,
        CANAL_HALF_DEPTH * (1.0 - 0.5 * numpy.clip((centres[0][1] - rows) / SACRAL_CANAL_LENGTH, 0.0, 1.0)))
    canal_half = canal_half * stretch[:, None]
    canal_centre = axis_column[:, None] + stretch[:, None] * (BODY_HALF_DEPTH + CANAL_GAP + CANAL_HALF_DEPTH)
    canal_back = canal_centre + canal_half
    canal = inside_ellipse((plane.column - canal_centre) / canal_half, 1.0, w, CANAL_HALF_WIDTH_MM)
    canal &= rows >= centres[0][1] - SACRAL_CANAL_LENGTH
    paint(canal, CANAL_LABEL)
    roots = canal & (numpy.abs(plane.column - canal_centre) <= 0.35 * canal_half) & (abs(w) <= 4.0)

    # Arches of vertebrae 2...6: pedicles, lamina and spinous process.
    body_back = axis_column[:, None] + stretch[:, None] * (BODY_HALF_DEPTH - 2.0)
    for number in range(2, 7):
        below, above = centres[number - 2], centres[number - 1]
        middle_row = (below[1] + above[1]) / 2.0
        half_height = (above[1] - below[1]) / 2.0
        behind = plane.column - canal_back
        if 9.0 <= abs(w) <= 19.0:
            pedicle = ((plane.row >= middle_row) & (plane.row <= middle_row + 0.75 * half_height)
                       & (plane.column >= body_back) & (plane.column <= canal_back))
            paint(pedicle, number)
        lamina_row = middle_row + 0.1 * half_height
        if abs(w) <= 20.0:
            lamina = ((numpy.abs(plane.row - lamina_row) <= 0.45 * half_height)
                      & (behind >= 0) & (behind <= 10.0))
            paint(lamina, number)
        if abs(w) <= 6.0:
            spine_row = lamina_row - 0.25 * behind
            spinous = ((numpy.abs(plane.row - spine_row) <= 0.35 * half_height * (1.0 - behind / 80.0))
                       & (behind > 10.0) & (behind <= 48.0))
            paint(spinous, number)

    # Soft tissue around the spine.
    tissue = numpy.full((ROWS, COLUMNS), VISCERA, dtype=numpy.uint8)
    front_skin = 26.0 + 6.0 * plane.row / (ROWS - 1)
    back_skin = 418.0 - 8.0 * plane.row / (ROWS - 1)
    tissue[plane.column > axis_column[:, None] + stretch[:, None] * BODY_HALF_DEPTH] = MUSCLE
    if 8.0 <= w <= 30.0:
        aorta_centre = axis_column[:, None] - stretch[:, None] * (BODY_HALF_DEPTH + 14.0)
        aorta = inside_ellipse(plane.column - aorta_centre, 11.0, w - 19.0, 11.0) & (plane.row >= 230)
        tissue[aorta] = AORTA
    fat = ((plane.column - front_skin) < 13.0) | ((back_skin - plane.column) < 13.0)
    tissue[fat] = FAT
    tissue[(plane.column < front_skin) | (plane.column > back_skin)] = AIR
    tissue[bone] = UNLABELLED_BONE
    return labels, tissue, nucleus, roots


def spine_shapes():
    centres = disc_centres()
    axes = disc_axes(centres)
    axis_column, stretch = spine_axis_column(centres)
    return centres, axes, axis_column, stretch


def label_map():
    """The label of every voxel, shape (slices, rows, columns), uint8."""
    plane = Plane()
    shapes = spine_shapes()
    return numpy.stack([draw(plane, k, shapes)[0] for k in range(SLICES)])


def noise(slice_index):
    """A fixed pseudo-random value 0...31 per pixel from integer hashing."""
    row, column = numpy.mgrid[0:ROWS, 0:COLUMNS].astype(numpy.uint64)
    h = (column * numpy.uint64(73856093)) ^ (row * numpy.uint64(19349663)) ^ numpy.uint64(
        (slice_index * 83492791) & 0xFFFFFFFF)
    h = (h * numpy.uint64(2654435761)) & numpy.uint64(0xFFFFFFFF)
    return ((h >> numpy.uint64(27)) & numpy.uint64(31)).astype(numpy.int32)


# Disc nucleus brightness by degeneration grade (darker when more degenerate).
NUCLEUS_BY_DISC = (420, 420, 620, 620, 420, 620)
TISSUE_VALUE = {FAT: 680, MUSCLE: 250, VISCERA: 400, AORTA: 60, UNLABELLED_BONE: 430}
MARROW, CORTEX, ANNULUS, CSF, ROOTS = 430, 150, 330, 980, 640


def coverage(slice_index):
    """Pixels of a frame that hold data: a diagonal part of the edge frames, else all."""
    row, column = numpy.mgrid[0:ROWS, 0:COLUMNS].astype(numpy.float64)
    diagonal = 0.5 * column / (COLUMNS - 1) + 0.5 * row / (ROWS - 1)
    limits = {0: (0.0, 0.42), 1: (0.0, 0.78), 24: (0.22, 1.0), 25: (0.58, 1.0)}
    low, high = limits.get(slice_index, (0.0, 1.0))
    return (diagonal >= low) & (diagonal <= high)


def frame_pixels(plane, slice_index, shapes):
    labels, tissue, nucleus, roots = draw(plane, slice_index, shapes)
    values = numpy.zeros((ROWS, COLUMNS), dtype=numpy.int32)
    for code, value in TISSUE_VALUE.items():
        values[tissue == code] = value
    bone = ((labels >= 1) & (labels <= 6)) | (tissue == UNLABELLED_BONE)
    values[bone] = MARROW
    padded = numpy.pad(bone, 1, constant_values=False)
    interior = padded[:-2, 1:-1] & padded[2:, 1:-1] & padded[1:-1, :-2] & padded[1:-1, 2:]
    values[bone & ~interior] = CORTEX
    for disc in range(6):
        inside = labels == DISC_LABEL_BASE + disc + 1
        values[inside] = ANNULUS
        values[inside & nucleus] = NUCLEUS_BY_DISC[disc]
    values[labels == CANAL_LABEL] = CSF
    values[roots & (labels == CANAL_LABEL)] = ROOTS
    grain = noise(slice_index)
    air = (tissue == AIR) & (labels == 0)
    values = numpy.where(air, 4 + (grain & 7), values + grain - 16)
    values[~coverage(slice_index)] = 0
    return values.astype("<u2")


def decimal(value):
    text = format(value, ".6f").rstrip("0").rstrip(".")
    return "0" if text == "-0" else text


def frame_dataset(slice_index, pixels):
    number = slice_index + 1
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = MR_IMAGE_STORAGE
    meta.MediaStorageSOPInstanceUID = uid(f"image-{number}")
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    meta.ImplementationClassUID = IMPLEMENTATION_UID
    meta.ImplementationVersionName = "VARNHOLT_PH1"

    ds = FileDataset(None, {}, file_meta=meta, preamble=b"\0" * 128)
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.ImageType = ["DERIVED", "SECONDARY", "OTHER"]
    ds.SOPClassUID = MR_IMAGE_STORAGE
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyDate = ""
    ds.StudyTime = ""
    ds.AccessionNumber = ""
    ds.Modality = "MR"
    ds.Manufacturer = "Ombrisk Corvasse"
    ds.ReferringPhysicianName = ""
    ds.StudyDescription = "Synthetic lumbar phantom"
    ds.SeriesDescription = "SYNTHETIC PHANTOM sag T2-like, not patient data"
    ds.DerivationDescription = (
        f"{DATASET_IDENTIFIER}: synthetic lumbar-like phantom drawn from a label map; "
        "not an image of a patient")
    ds.PatientName = "PHANTOM^SPIDER29"
    ds.PatientID = "SPIDER-029"
    ds.PatientBirthDate = ""
    ds.PatientSex = ""
    ds.ScanningSequence = "RM"
    ds.SequenceVariant = "NONE"
    ds.ScanOptions = ""
    ds.MRAcquisitionType = "2D"
    ds.SliceThickness = decimal(SLICE_STEP_MM)
    ds.SpacingBetweenSlices = decimal(SLICE_STEP_MM)
    ds.EchoTime = ""
    ds.EchoTrainLength = ""
    ds.StudyInstanceUID = STUDY_UID
    ds.SeriesInstanceUID = SERIES_UID
    ds.StudyID = "SPIDER29"
    ds.SeriesNumber = 1
    ds.InstanceNumber = number
    position = (lateral_mm(slice_index), FIRST_PIXEL_Y_MM, FIRST_PIXEL_Z_MM)
    ds.ImagePositionPatient = [decimal(v) for v in position]
    ds.ImageOrientationPatient = [decimal(v) for v in COLUMN_DIRECTION + ROW_DIRECTION]
    ds.FrameOfReferenceUID = FRAME_OF_REFERENCE_UID
    ds.PositionReferenceIndicator = ""
    ds.SliceLocation = decimal(position[0])
    ds.ImageComments = (
        "Synthetic phantom: a lumbar-like figure drawn from a label map. "
        "It is not an image of a patient.")
    ds.SamplesPerPixel = 1
    ds.PhotometricInterpretation = "MONOCHROME2"
    ds.Rows = ROWS
    ds.Columns = COLUMNS
    ds.PixelSpacing = [decimal(PIXEL_MM), decimal(PIXEL_MM)]
    ds.BitsAllocated = 16
    ds.BitsStored = 16
    ds.HighBit = 15
    ds.PixelRepresentation = 0
    ds.WindowCenter = "480"
    ds.WindowWidth = "960"
    ds.PixelData = pixels.tobytes()
    ds["PixelData"].VR = "OW"
    out = io.BytesIO()
    ds.save_as(out, write_like_original=False)
    return out.getvalue()


def archive_bytes():
    plane = Plane()
    shapes = spine_shapes()
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for k in range(SLICES):
            entry = zipfile.ZipInfo(f"{FOLDER_IN_ARCHIVE}/IM{k + 1:04d}.dcm", date_time=(1980, 1, 1, 0, 0, 0))
            entry.compress_type = zipfile.ZIP_DEFLATED
            entry.create_system = 3
            entry.external_attr = 0o100644 << 16
            archive.writestr(entry, frame_dataset(k, frame_pixels(plane, k, shapes)), compresslevel=9)
    return out.getvalue()


MASK_LIMIT = 128_000


def mask_stream():
    """(raw DEFLATE stream of the label map, SHA-256 of the map as lower-case hex)."""
    labels = label_map().tobytes()
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    packed = packer.compress(labels) + packer.flush()
    if not 1 <= len(packed) <= MASK_LIMIT:
        sys.exit(f"the teaching mask packs into {len(packed)} bytes, at most {MASK_LIMIT} are allowed")
    return packed, hashlib.sha256(labels).hexdigest()


def constants_header(archive, mask_digest):
    """The header text for the archive's bytes and the mask's digest."""
    digest = hashlib.sha256(archive).hexdigest()
    return (
        "#pragma once\n"
        "// Written by tools/teaching-study/make_spider_lesson.py while building; do not edit.\n"
        "#include <string_view>\n\n"
        "namespace varnholt {\n\n"
        "/// The text the teaching study carries in Derivation Description (0008,2111).\n"
        f"inline constexpr std::string_view kSpiderDatasetIdentifier = \"{DATASET_IDENTIFIER}\";\n"
        f"/// SHA-256 of the {ARCHIVE_NAME} written into the resource bundle, lower-case hex.\n"
        f"inline constexpr std::string_view kSpiderLessonArchiveSHA256 = \"{digest}\";\n"
        "/// SHA-256 of the inflated label map of SPIDER29.fieldmask, lower-case hex.\n"
        f"inline constexpr std::string_view kSpiderFieldMaskSHA256 = \"{mask_digest}\";\n\n"
        "}  // namespace varnholt\n")


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--archive", required=True, help="the ZIP to write")
    parser.add_argument("--header", help="the C++ header with the identifier and the digests")
    parser.add_argument("--mask", help="the raw DEFLATE label map to write (SPIDER29.fieldmask)")
    options = parser.parse_args(arguments)
    data = archive_bytes()
    if len(data) > 19_999_999:
        sys.exit(f"the teaching archive grew to {len(data)} bytes")
    write_atomically(options.archive, data)
    packed, mask_digest = mask_stream()
    if options.mask:
        write_atomically(options.mask, packed)
    if options.header:
        write_atomically(options.header, constants_header(data, mask_digest).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1:])
