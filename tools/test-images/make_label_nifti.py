#!/usr/bin/python3
"""Writes NIfTI-1 label files of one series mask with nibabel, each with the file axes
in another order or direction than the series, for the label file reader's tests.

    /usr/bin/python3 make_label_nifti.py MASK GEOMETRY OUTPUT_FOLDER CASE...

MASK      the labels in the series' voxel order (column fastest, then row, then slice),
          one byte each
GEOMETRY  "NX NY NZ OX OY OZ XX XY XZ YX YY YZ ZX ZY ZZ": the series' sizes, the patient
          position of voxel (0, 0, 0) and the displacements of one column, row and slice
          step, in the series' left-posterior-superior millimetres
CASE      "NAME:PERMUTATION:FLIPS:DTYPE:CODES", for example "turned:201:010:>i2:11":
          file axis n runs along series axis PERMUTATION[n], backwards where FLIPS[n]
          is 1; the values are stored as the numpy DTYPE ("<" or ">" gives the byte
          order); CODES are qform_code and sform_code (the other matrix is written with
          code 0). Millimetres, intent "label", no scaling. Written as OUTPUT_FOLDER/NAME.nii.

The file matrix is the series matrix (x and y negated into right-anterior-superior)
times the map from file voxels to series voxels, so every file voxel lies on the series
voxel whose label it holds.
"""
import sys

import nibabel
import numpy


def series_affine(numbers):
    origin, x, y, z = (numpy.array(numbers[i:i + 3]) for i in (3, 6, 9, 12))
    affine = numpy.eye(4)
    affine[:3, 0], affine[:3, 1], affine[:3, 2], affine[:3, 3] = x, y, z, origin
    return numpy.diag([-1.0, -1.0, 1.0, 1.0]) @ affine


def write_case(series, affine, folder, case):
    name, permutation, flips, dtype, codes = case.split(":")
    permutation = [int(c) for c in permutation]
    flips = [c == "1" for c in flips]
    data = numpy.transpose(series, permutation)
    to_series = numpy.zeros((4, 4))
    to_series[3, 3] = 1
    for n, (axis, flip) in enumerate(zip(permutation, flips)):
        if flip:
            data = numpy.flip(data, n)
            to_series[axis, n] = -1
            to_series[axis, 3] = series.shape[axis] - 1
        else:
            to_series[axis, n] = 1
    dtype = numpy.dtype(dtype)
    image = nibabel.Nifti1Image(data.astype(dtype.newbyteorder("=")), affine @ to_series,
                                nibabel.Nifti1Header(endianness=dtype.byteorder if dtype.byteorder in "<>" else "<"))
    image.set_data_dtype(dtype.newbyteorder("="))
    image.header.set_xyzt_units("mm")
    image.header.set_intent("label")
    file_affine = affine @ to_series
    image.set_qform(file_affine, code=int(codes[0]))
    image.set_sform(file_affine, code=int(codes[1]))
    image.to_filename(f"{folder}/{name}.nii")


def main(mask_path, geometry, folder, *cases):
    numbers = [float(word) for word in geometry.split()]
    nx, ny, nz = (int(n) for n in numbers[:3])
    series = numpy.fromfile(mask_path, dtype=numpy.uint8).reshape(nz, ny, nx).transpose(2, 1, 0)
    affine = series_affine(numbers)
    for case in cases:
        write_case(series, affine, folder, case)


if __name__ == "__main__":
    main(*sys.argv[1:])
