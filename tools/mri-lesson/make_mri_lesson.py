#!/usr/bin/python3
"""Writes the teaching MRI lesson that ships with the program.

    /usr/bin/python3 make_mri_lesson.py --bundle FOLDER

The public lumbar study the lesson is written around cannot be bundled, so the program
ships this stand-in: FOLDER/mri-lesson.json and two packed volumes,
SPIDER29-T2.corvassevolume and SPIDER29-T1.corvassevolume, each one single-file NIfTI-1
volume (int16, 40 x 96 x 80 voxels of 3.5 x 1.0 x 1.0 mm, sagittal slices first) of a
synthetic lumbar-like phantom, compressed as one LZFSE stream by tools/lzfse. The
lesson's title and finding say in plain words that it is synthetic.

The phantom: five vertebral bodies with the sacrum below them, a disc between each pair,
the spinal canal behind them and soft tissue around. On T2 the discs and the canal's
fluid are bright and bone is intermediate; on T1 bone is bright, discs are intermediate
and fluid is dark. The L5-S1 disc bulges backwards into the canal.

Determinism: every number is fixed and the noise comes from a seeded generator, so
repeated runs write identical bytes (and so identical digests in the lesson file).
"""
import argparse
import hashlib
import json
import os
import struct
import sys

import numpy

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lzfse"))
from lzfse_pack import pack  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from tool_files import write_atomically  # noqa: E402

SLICES, ROWS, COLUMNS = 40, 96, 80   # I: left-right, J: front-back, K: foot-head
SPACING = (3.5, 1.0, 1.0)
RESOURCES = {"T2": "SPIDER29-T2", "T1": "SPIDER29-T1"}
# Signal per tissue: background, soft tissue, bone, disc, fluid.
SIGNAL = {
    "T2": (0, 180, 320, 900, 1400),
    "T1": (0, 420, 760, 380, 120),
}


def labels():
    """One byte per voxel in file order (I fastest): 0 background, 1 soft tissue,
    2 bone, 3 disc, 4 fluid."""
    i, j, k = numpy.meshgrid(numpy.arange(SLICES), numpy.arange(ROWS), numpy.arange(COLUMNS), indexing="ij")
    lateral = (i - (SLICES - 1) / 2) * SPACING[0]
    out = numpy.zeros((SLICES, ROWS, COLUMNS), dtype=numpy.uint8)
    body = (numpy.abs(lateral) < 60) & (j > 4) & (j < ROWS - 4)
    out[body] = 1
    for level in range(6):                       # level 0 is the sacrum
        bottom, top = 4 + level * 13, 4 + level * 13 + 9
        bone = (numpy.abs(lateral) < 22) & (j > 30) & (j < 62) & (k >= bottom) & (k < top)
        out[bone] = 2
        if level < 5:
            disc = (numpy.abs(lateral) < 20) & (j > 32) & (j < 60) & (k >= top) & (k < top + 4)
            if level == 0:                       # L5-S1 bulges into the canal
                disc |= (numpy.abs(lateral) < 8) & (j >= 60) & (j < 64) & (k >= top) & (k < top + 4)
            out[disc] = 3
    canal = (numpy.abs(lateral) < 8) & (j >= 64) & (j < 72)
    out[canal & (out != 3)] = 4
    return out


def volume(sequence, label_map):
    generator = numpy.random.default_rng(29 if sequence == "T2" else 31)
    signal = numpy.array(SIGNAL[sequence], dtype=numpy.int32)[label_map]
    noise = generator.integers(-12, 13, size=label_map.shape, dtype=numpy.int32)
    values = numpy.where(label_map > 0, signal + noise, 0).astype("<i2")
    # File order: I fastest, so the array is written with its last axis slowest.
    return values.transpose(2, 1, 0).tobytes()


def nifti(voxels):
    header = bytearray(352)
    struct.pack_into("<i", header, 0, 348)
    struct.pack_into("<8h", header, 40, 3, SLICES, ROWS, COLUMNS, 1, 1, 1, 1)
    struct.pack_into("<hh", header, 70, 4, 16)                      # int16
    struct.pack_into("<4f", header, 76, 1.0, *SPACING)
    struct.pack_into("<f", header, 108, 352.0)                      # vox_offset
    struct.pack_into("<ff", header, 112, 1.0, 0.0)                  # scl_slope, scl_inter
    header[123] = 2                                                 # millimetres
    struct.pack_into("<hh", header, 252, 0, 1)                      # qform_code, sform_code
    origin = [-(SLICES - 1) / 2 * SPACING[0], -40.0, -40.0]
    for row in range(3):
        srow = [0.0, 0.0, 0.0, origin[row]]
        srow[row] = SPACING[row]
        struct.pack_into("<4f", header, 280 + 16 * row, *srow)
    header[344:348] = b"n+1\0"
    return bytes(header) + voxels


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bundle", required=True, help="the resource folder to write into")
    options = parser.parse_args(arguments)
    os.makedirs(options.bundle, exist_ok=True)
    label_map = labels()
    entries = []
    for sequence in ("T2", "T1"):
        data = nifti(volume(sequence, label_map))
        packed = pack(data, "auto")
        write_atomically(os.path.join(options.bundle, RESOURCES[sequence] + ".corvassevolume"), packed)
        entries.append({
            "sequence": sequence,
            "resource": RESOURCES[sequence],
            "sourceSHA256": hashlib.sha256(data).hexdigest(),
            "niftiSHA256": hashlib.sha256(data).hexdigest(),
            "packedSHA256": hashlib.sha256(packed).hexdigest(),
            "packedBytes": len(packed),
            "dimensions": [SLICES, ROWS, COLUMNS],
            "spacing": list(SPACING),
        })
    lesson = {
        "id": "spider-29-synthetic",
        "title": "SPIDER 29 · синтетический фантом поясничного отдела (замена открытого исследования)",
        "sourceURL": "https://doi.org/10.1038/s41597-024-03090-w",
        "doi": "10.1038/s41597-024-03090-w",
        "paper": "Lumbar spine segmentation in MR images: a dataset and a public benchmark",
        "license": "CC BY 4.0",
        "attribution": "van der Graaf et al.",
        "finding": "Синтетический фантом: задняя протрузия диска L5–S1 в позвоночный канал.",
        "clinicalIndicationVerified": False,
        "vertebralNumberingVerified": False,
        "patientSpecificToUser": False,
        "volumes": entries,
    }
    text = json.dumps(lesson, ensure_ascii=False, indent=2) + "\n"
    write_atomically(os.path.join(options.bundle, "mri-lesson.json"), text.encode("utf-8"))


if __name__ == "__main__":
    main(sys.argv[1:])
