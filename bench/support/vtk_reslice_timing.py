#!/usr/bin/python3
"""Times vtkImageReslice (Debian's python3-vtk9) for the volume benchmark.

Usage: vtk_reslice_timing.py REQUEST RESULT
       vtk_reslice_timing.py --serve REQUEST

REQUEST is a text file:
    volume PATH COLUMNS ROWS SLICES     raw little-endian float32, x fastest
    repetitions N
    case THREADS WIDTH HEIGHT SX SY SZ CX CY CZ RX RY RZ OUTPUT   (one line per case)
    group N                              (optional, before the cases)
Output pixel (x, y) of a case samples the volume at voxel S + C·x + R·y with trilinear
interpolation. THREADS 0 means VTK's default (one per processor). Each case is run once
to warm up, then N times; RESULT gets one line per case, "THREADS MEDIAN_SECONDS", and
OUTPUT the last image (raw float32; "-" writes none). Only Update() is timed.

With "group N" the cases form moves of N consecutive cases (an MPR crosshair move: one
case per plane). N reslicers are made once and each move sets their axes and extents
anew, as an interactive viewer does; the first move is run once to warm up, then every
move once, and RESULT gets one line per move, "THREADS SECONDS" (its N Update() calls).

With --serve the reslicers of the cases are made once, each is run once to warm up
(writing its OUTPUT), and "ready" is printed; then every line "time I" on standard
input runs case I once more and prints the seconds of that Update(), so that the
caller can time VTK and its own code in turn, repetition by repetition. The process
ends at the end of its input.
"""
import statistics
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk, vtk_to_numpy
from vtkmodules.vtkCommonCore import vtkMultiThreader
from vtkmodules.vtkCommonDataModel import vtkImageData
from vtkmodules.vtkCommonMath import vtkMatrix4x4
from vtkmodules.vtkImagingCore import vtkImageReslice


def volume_image(path, columns, rows, slices):
    voxels = np.fromfile(path, dtype="<f4")
    if voxels.size != columns * rows * slices:
        raise SystemExit(f"{path}: {voxels.size} values, expected {columns * rows * slices}")
    image = vtkImageData()
    image.SetDimensions(columns, rows, slices)
    image.SetSpacing(1, 1, 1)
    image.SetOrigin(0, 0, 0)
    scalars = numpy_to_vtk(voxels, deep=False)
    image.GetPointData().SetScalars(scalars)
    return image, voxels  # the array must outlive the image


def reslicer(image, threads, width, height, start, per_column, per_row):
    normal = np.cross(per_column, per_row)
    normal = normal / np.linalg.norm(normal)
    axes = vtkMatrix4x4()
    for i in range(3):
        axes.SetElement(i, 0, per_column[i])
        axes.SetElement(i, 1, per_row[i])
        axes.SetElement(i, 2, normal[i])
        axes.SetElement(i, 3, start[i])
    reslice = vtkImageReslice()
    reslice.SetInputData(image)
    reslice.SetResliceAxes(axes)
    reslice.SetInterpolationModeToLinear()
    reslice.SetOutputSpacing(1, 1, 1)
    reslice.SetOutputOrigin(0, 0, 0)
    reslice.SetOutputExtent(0, width - 1, 0, height - 1, 0, 0)
    reslice.SetBackgroundLevel(float("nan"))
    reslice.SetEnableSMP(False)
    reslice.SetNumberOfThreads(threads if threads > 0 else vtkMultiThreader.GetGlobalDefaultNumberOfThreads())
    return reslice


def place(reslice, width, height, start, per_column, per_row):
    normal = np.cross(per_column, per_row)
    normal = normal / np.linalg.norm(normal)
    axes = vtkMatrix4x4()
    for i in range(3):
        axes.SetElement(i, 0, per_column[i])
        axes.SetElement(i, 1, per_row[i])
        axes.SetElement(i, 2, normal[i])
        axes.SetElement(i, 3, start[i])
    reslice.SetResliceAxes(axes)
    reslice.SetOutputExtent(0, width - 1, 0, height - 1, 0, 0)


def time_moves(image, cases, group):
    moves = [cases[i:i + group] for i in range(0, len(cases), group)]
    reslicers = [reslicer(image, *moves[0][i][:6]) for i in range(group)]

    def run(move):
        for reslice, (_, width, height, start, per_column, per_row, _) in zip(reslicers, move):
            place(reslice, width, height, start, per_column, per_row)
        begin = time.perf_counter()
        for reslice in reslicers:
            reslice.Update()
        return time.perf_counter() - begin

    run(moves[0])  # warm-up
    threads = reslicers[0].GetNumberOfThreads()
    return [f"{threads} {run(move)!r}\n" for move in moves]


def serve(image, cases):
    reslicers = []
    for threads, width, height, start, per_column, per_row, output in cases:
        reslice = reslicer(image, threads, width, height, start, per_column, per_row)
        reslice.Update()  # warm-up
        if output != "-":
            vtk_to_numpy(reslice.GetOutput().GetPointData().GetScalars()).astype("<f4").tofile(output)
        reslicers.append(reslice)
    print("ready " + " ".join(str(reslice.GetNumberOfThreads()) for reslice in reslicers), flush=True)
    for line in sys.stdin:
        words = line.split()
        if len(words) != 2 or words[0] != "time":
            raise SystemExit(f"unknown command: {line!r}")
        reslice = reslicers[int(words[1])]
        reslice.Modified()
        begin = time.perf_counter()
        reslice.Update()
        print(repr(time.perf_counter() - begin), flush=True)


def read_request(request_path):
    cases = []
    repetitions = 9
    group = 0
    with open(request_path) as request:
        for line in request:
            words = line.split()
            if not words:
                continue
            if words[0] == "volume":
                image, keep = volume_image(words[1], *map(int, words[2:5]))
            elif words[0] == "repetitions":
                repetitions = int(words[1])
            elif words[0] == "group":
                group = int(words[1])
            elif words[0] == "case":
                numbers = list(map(float, words[4:13]))
                cases.append((int(words[1]), int(words[2]), int(words[3]),
                              numbers[0:3], numbers[3:6], numbers[6:9], words[13]))
    return image, keep, cases, repetitions, group


def main(request_path, result_path):
    image, keep, cases, repetitions, group = read_request(request_path)
    if group > 0:
        with open(result_path, "w") as result:
            result.writelines(time_moves(image, cases, group))
        return
    results = []
    for threads, width, height, start, per_column, per_row, output in cases:
        reslice = reslicer(image, threads, width, height, start, per_column, per_row)
        reslice.Update()  # warm-up
        times = []
        for _ in range(repetitions):
            reslice.Modified()
            begin = time.perf_counter()
            reslice.Update()
            times.append(time.perf_counter() - begin)
        vtk_to_numpy(reslice.GetOutput().GetPointData().GetScalars()).astype("<f4").tofile(output)
        results.append(f"{reslice.GetNumberOfThreads()} {statistics.median(times)!r}\n")
    with open(result_path, "w") as result:
        result.writelines(results)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    if sys.argv[1] == "--serve":
        image, keep, cases, _, _ = read_request(sys.argv[2])
        serve(image, cases)
    else:
        main(sys.argv[1], sys.argv[2])
