#!/usr/bin/python3
"""Writes a small medium in the Japanese single-byte character set ISO_IR 13.

    /usr/bin/python3 make_iso_ir_13_media.py OUTPUT_FOLDER

    IMAGES/KANA/IM1   a 4 x 3 CT image: half-width katakana Patient's Name, and
                      multi-valued Image Position/Orientation, Pixel Spacing and
                      Window Center/Width
    DICOMDIR          one IMAGE record whose Referenced File ID is IMAGES\\KANA\\IM1

Both files declare ISO_IR 13, whose 0x5C is the value separator of every
multi-valued attribute.
"""
import os
import sys

import numpy
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.sequence import Sequence
from pydicom.uid import ExplicitVRLittleEndian

from make_test_images import UID_ROOT, base_dataset, save, set_pixels

CHARACTER_SET = "ISO_IR 13"
KATAKANA_NAME = "\uff94\uff8f\uff80\uff9e^\uff80\uff9b\uff73"  # ﾔﾏﾀﾞ^ﾀﾛｳ
REFERENCE = ["IMAGES", "KANA", "IM1"]


def image(folder):
    ds = base_dataset("1.2.840.10008.5.1.4.1.1.2", 20, "CT")
    ds.SpecificCharacterSet = CHARACTER_SET
    ds.PatientName = KATAKANA_NAME
    rows, columns = 3, 4
    pixels = numpy.arange(rows * columns, dtype=numpy.int16).reshape(rows, columns) * 100
    set_pixels(ds, pixels, 16, 16, True, "MONOCHROME2")
    ds.ImagePositionPatient = [-12.5, 30.25, 7]
    ds.ImageOrientationPatient = [0, 1, 0, 0, 0, -1]
    ds.PixelSpacing = [0.5, 0.75]
    ds.WindowCenter = [40, 300]
    ds.WindowWidth = [400, 1500]
    path = os.path.join(folder, *REFERENCE[:-1])
    os.makedirs(path, exist_ok=True)
    save(ds, path, REFERENCE[-1])
    return ds


def dicomdir(folder, referenced):
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.1.3.10"
    meta.MediaStorageSOPInstanceUID = UID_ROOT + "5.20"
    meta.TransferSyntaxUID = ExplicitVRLittleEndian
    meta.ImplementationClassUID = UID_ROOT + "0"
    ds = Dataset()
    ds.file_meta = meta
    ds.is_little_endian = True
    ds.is_implicit_VR = False
    ds.SpecificCharacterSet = CHARACTER_SET
    ds.FileSetID = "KANA"
    ds.OffsetOfTheFirstDirectoryRecordOfTheRootDirectoryEntity = 0
    ds.OffsetOfTheLastDirectoryRecordOfTheRootDirectoryEntity = 0
    ds.FileSetConsistencyFlag = 0
    record = Dataset()
    record.OffsetOfTheNextDirectoryRecord = 0
    record.RecordInUseFlag = 0xFFFF
    record.OffsetOfReferencedLowerLevelDirectoryEntity = 0
    record.DirectoryRecordType = "IMAGE"
    record.ReferencedFileID = REFERENCE
    record.ReferencedSOPClassUIDInFile = referenced.SOPClassUID
    record.ReferencedSOPInstanceUIDInFile = referenced.SOPInstanceUID
    record.ReferencedTransferSyntaxUIDInFile = ExplicitVRLittleEndian
    record.InstanceNumber = 1
    ds.DirectoryRecordSequence = Sequence([record])
    save(ds, folder, "DICOMDIR")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_iso_ir_13_media.py OUTPUT_FOLDER")
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    dicomdir(folder, image(folder))


if __name__ == "__main__":
    main()
