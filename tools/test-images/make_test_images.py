#!/usr/bin/python3
"""Writes the DICOM test images that no Debian package ships, into one folder.

    /usr/bin/python3 make_test_images.py OUTPUT_FOLDER

Every file is built from fixed numbers (and, for the compressed variants, from the
sample files of python3-pydicom through dcmtk and Pillow), so the decoded pixels are
the same on every run and their digests can be written into the tests once.

    palette_color.dcm      PALETTE COLOR, 8-bit indices, 16-bit red/green/blue tables
    monochrome1.dcm        MONOCHROME1 computed radiograph, 12 of 16 bits stored
    enhanced_mr.dcm        Enhanced MR, 3 frames, shared and per-frame functional groups
    seg_bits.dcm           Segmentation, 1 bit per pixel, 3 frames of 5 x 3 (45 bits, so
                           frames 2 and 3 start inside a byte)
    jpeg_lossless_ct.dcm   CT_small.dcm as JPEG lossless, first-order prediction (dcmtk)
    jpeg_lossless_mono1.dcm  monochrome1.dcm as JPEG lossless (dcmtk)
    jpeg_ls_near.dcm       monochrome1.dcm as near-lossless JPEG-LS, error bound 2 (dcmtk)
    j2k_ybr_ict.dcm        SC_rgb_rle.dcm as irreversible JPEG 2000 with the colour
                           transform, Photometric Interpretation YBR_ICT (Pillow/OpenJPEG)
"""
import io
import os
import subprocess
import sys

import numpy
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.encaps import encapsulate
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian, JPEG2000

TEST_FILES = os.path.join(os.path.dirname(pydicom.data.__file__), "test_files")
UID_ROOT = "1.2.826.0.1.3680043.10.543."


def base_dataset(sop_class, number, modality):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = sop_class
    meta.MediaStorageSOPInstanceUID = UID_ROOT + "1." + str(number)
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    meta.ImplementationClassUID = UID_ROOT + "0"
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SOPClassUID = sop_class
    ds.SOPInstanceUID = meta.MediaStorageSOPInstanceUID
    ds.StudyInstanceUID = UID_ROOT + "2.1"
    ds.SeriesInstanceUID = UID_ROOT + "3." + str(number)
    ds.Modality = modality
    ds.PatientName = "Test^Image"
    ds.PatientID = "TEST"
    ds.InstanceNumber = 1
    return ds


def set_pixels(ds, array, bits_allocated, bits_stored, signed, photometric, samples=1):
    ds.SamplesPerPixel = samples
    ds.PhotometricInterpretation = photometric
    ds.Rows = array.shape[-2] if samples == 1 else array.shape[-3]
    ds.Columns = array.shape[-1] if samples == 1 else array.shape[-2]
    if samples > 1:
        ds.PlanarConfiguration = 0
    ds.BitsAllocated = bits_allocated
    ds.BitsStored = bits_stored
    ds.HighBit = bits_stored - 1
    ds.PixelRepresentation = 1 if signed else 0
    ds.PixelData = array.tobytes()


def save(ds, folder, name):
    ds.save_as(os.path.join(folder, name), write_like_original=False)


def palette_color(folder):
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.7", 1, "OT")
    rows, columns = 16, 24
    index = (numpy.arange(rows * columns, dtype=numpy.uint32) * 37 % 256).astype(numpy.uint8)
    set_pixels(ds, index.reshape(rows, columns), 8, 8, False, "PALETTE COLOR")
    entry = numpy.arange(256, dtype=numpy.uint32)
    tables = {  # red, green, blue in tag order
        "red": (entry * 257).astype(numpy.uint16),
        "green": ((255 - entry) * 257).astype(numpy.uint16),
        "blue": (entry * 613 % 65536).astype(numpy.uint16),
    }
    for number, table in enumerate(tables.values()):
        ds.add_new(0x00281101 + number, "US", [256, 0, 16])
        ds.add_new(0x00281201 + number, "OW", table.astype("<u2").tobytes())
    save(ds, folder, "palette_color.dcm")


def monochrome1(folder):
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.1", 2, "CR")
    rows, columns = 12, 20
    y, x = numpy.mgrid[0:rows, 0:columns]
    pixels = ((x * 211 + y * 97) % 4096).astype(numpy.uint16)
    set_pixels(ds, pixels, 16, 12, False, "MONOCHROME1")
    ds.WindowCenter = 2048
    ds.WindowWidth = 4096
    save(ds, folder, "monochrome1.dcm")


def item(**values):
    result = Dataset()
    for key, value in values.items():
        setattr(result, key, value)
    return result


def enhanced_mr(folder):
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.4.1", 3, "MR")
    frames, rows, columns = 3, 6, 8
    values = numpy.arange(frames * rows * columns, dtype=numpy.int32)
    pixels = ((values * 523) % 3001 - 1000).astype(numpy.int16).reshape(frames, rows, columns)
    set_pixels(ds, pixels, 16, 16, True, "MONOCHROME2")
    ds.NumberOfFrames = frames
    ds.ImageType = ["ORIGINAL", "PRIMARY", "M", "NONE"]
    ds.ContentQualification = "PRODUCT"
    ds.FrameOfReferenceUID = UID_ROOT + "4.1"
    shared = item(
        PixelMeasuresSequence=Sequence([item(PixelSpacing=[0.5, 0.75], SliceThickness=2)]),
        PlaneOrientationSequence=Sequence([item(ImageOrientationPatient=[1, 0, 0, 0, 1, 0])]),
        FrameVOILUTSequence=Sequence([item(WindowCenter=100, WindowWidth=800)]))
    per_frame = []
    for frame in range(frames):
        per_frame.append(item(
            FrameContentSequence=Sequence([item(InStackPositionNumber=frame + 1)]),
            PlanePositionSequence=Sequence([item(ImagePositionPatient=[-2, -3, 2.5 * frame])]),
            PixelValueTransformationSequence=Sequence([item(
                RescaleIntercept=frame * 10, RescaleSlope=1, RescaleType="US")])))
    ds.SharedFunctionalGroupsSequence = Sequence([shared])
    ds.PerFrameFunctionalGroupsSequence = Sequence(per_frame)
    save(ds, folder, "enhanced_mr.dcm")


def seg_bits(folder):
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.66.4", 4, "SEG")
    frames, rows, columns = 3, 3, 5
    count = frames * rows * columns
    bits = numpy.array([(i * 7 + i // 3) % 3 == 0 for i in range(count)], dtype=numpy.uint8)
    set_pixels(ds, numpy.zeros((rows, columns), numpy.uint8), 1, 1, False, "MONOCHROME2")
    ds.NumberOfFrames = frames
    ds.SegmentationType = "BINARY"
    ds.PixelData = numpy.packbits(bits, bitorder="little").tobytes()
    save(ds, folder, "seg_bits.dcm")


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def dcmtk_variants(folder):
    run("dcmcjpeg", "+e1", os.path.join(TEST_FILES, "CT_small.dcm"),
        os.path.join(folder, "jpeg_lossless_ct.dcm"))
    run("dcmcjpeg", "+e1", os.path.join(folder, "monochrome1.dcm"),
        os.path.join(folder, "jpeg_lossless_mono1.dcm"))
    run("dcmcjpls", "+en", "+md", "2", "+un", os.path.join(folder, "monochrome1.dcm"),
        os.path.join(folder, "jpeg_ls_near.dcm"))


def j2k_ybr_ict(folder):
    from PIL import Image
    source = pydicom.dcmread(os.path.join(TEST_FILES, "SC_rgb_rle.dcm"))
    rgb = source.pixel_array
    stream = io.BytesIO()
    Image.fromarray(rgb, "RGB").save(stream, "JPEG2000", no_jp2=True, irreversible=True,
                                     mct=1, quality_mode="rates", quality_layers=[8])
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.7", 5, "OT")
    set_pixels(ds, rgb, 8, 8, False, "YBR_ICT", samples=3)
    ds.file_meta.TransferSyntaxUID = JPEG2000
    ds.PixelData = encapsulate([stream.getvalue()])
    ds["PixelData"].is_undefined_length = True
    ds["PixelData"].VR = "OB"
    ds.LossyImageCompression = "01"
    save(ds, folder, "j2k_ybr_ict.dcm")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_test_images.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    palette_color(folder)
    monochrome1(folder)
    enhanced_mr(folder)
    seg_bits(folder)
    dcmtk_variants(folder)
    j2k_ybr_ict(folder)


if __name__ == "__main__":
    main()
