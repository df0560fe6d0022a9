#!/usr/bin/python3
"""Times VTK (Debian's python3-vtk9) doing the work of a field render, for the field render
benchmark: the label surfaces of a mask, mapped into field space, the atlas parts placed
by a pose, and every surface clipped at the section plane.

Usage: vtk_field_render_timing.py REQUEST

REQUEST is a text file:
    threads N                          VTK's SMP threads (0: its default, one per processor)
    mask PATH COLUMNS ROWS SLICES      raw uint8 labels, x fastest
    to-field M00 M01 M02 M03 M10 … M23 the affine map of voxel indices to field mm, by rows
    label L                            one line per mask layer
    atlas PATH                         one line per atlas part (support/mesh_file.h, field mm)
    pose X Y Z TILT TWIST ROLL SCALE   the poses the repetitions take in turn (at least two)
    plane NX NY NZ OFFSET              the section plane: kept where dot(n, p) <= offset

Steps of a repetition, each filter made once and updated anew:
    extract  vtkDiscreteFlyingEdges3D of each label over the whole mask, with normals
    map      vtkTransformPolyDataFilter of each label surface into field space
    place    vtkTransformPolyDataFilter of each atlas part by the next pose
             (translate · rotate x · rotate y · rotate z · scale)
    clip     vtkClipPolyData of every surface (labels and atlas) at the plane (vtkPlane,
             inside out: the side where dot(n, p) - offset <= 0 is kept)
and, timed on its own and not part of the total, the same clip by VTK's clipper made for
planes, vtkPolyDataPlaneClipper (no capping loops; it keeps the side the plane's normal
points to, so it gets the plane with the normal reversed).

After one repetition of each kind to warm up, the script writes
    ready MASK_TRIANGLES ATLAS_TRIANGLES SHOWN_TRIANGLES THREADS
and then, for each line read from standard input until its input ends:
    first   extract, map, place and clip: "TOTAL EXTRACT MAP PLACE CLIP PLANE_CLIP" (seconds)
    pose    place and clip, the label surfaces kept from before: "TOTAL PLACE CLIP PLANE_CLIP"
Only the filters' Update() calls are timed.
"""
import sys
import time

import numpy as np
from vtkmodules.util.numpy_support import numpy_to_vtk
from vtkmodules.vtkCommonCore import vtkMultiThreader, vtkSMPTools
from vtkmodules.vtkCommonDataModel import vtkImageData, vtkPlane
from vtkmodules.vtkCommonMath import vtkMatrix4x4
from vtkmodules.vtkCommonTransforms import vtkTransform
from vtkmodules.vtkFiltersCore import vtkClipPolyData, vtkPolyDataPlaneClipper
from vtkmodules.vtkFiltersGeneral import vtkDiscreteFlyingEdges3D, vtkTransformPolyDataFilter

from vtk_mesh_file import polygon_data, read_mesh


def read_request(path):
    request = {"labels": [], "atlas": [], "poses": []}
    with open(path) as lines:
        for line in lines:
            words = line.split()
            if not words:
                continue
            if words[0] == "threads":
                request["threads"] = int(words[1])
            elif words[0] == "mask":
                request["mask"] = (words[1], *map(int, words[2:5]))
            elif words[0] == "to-field":
                request["to-field"] = list(map(float, words[1:13]))
            elif words[0] == "label":
                request["labels"].append(int(words[1]))
            elif words[0] == "atlas":
                request["atlas"].append(words[1])
            elif words[0] == "pose":
                request["poses"].append(list(map(float, words[1:8])))
            elif words[0] == "plane":
                request["plane"] = list(map(float, words[1:5]))
    return request


def mask_image(path, columns, rows, slices):
    labels = np.fromfile(path, dtype=np.uint8)
    if labels.size != columns * rows * slices:
        raise SystemExit(f"{path}: {labels.size} labels, expected {columns * rows * slices}")
    image = vtkImageData()
    image.SetDimensions(columns, rows, slices)
    image.SetSpacing(1, 1, 1)
    image.SetOrigin(0, 0, 0)
    image.GetPointData().SetScalars(numpy_to_vtk(labels, deep=False))
    return image, labels  # the array must outlive the image


def set_pose(transform, pose):
    x, y, z, tilt, twist, roll, scale = pose
    transform.Identity()
    transform.PreMultiply()
    transform.Translate(x, y, z)
    transform.RotateX(tilt)
    transform.RotateY(twist)
    transform.RotateZ(roll)
    transform.Scale(scale, scale, scale)


def timed(filters):
    begin = time.perf_counter()
    for step in filters:
        step.Modified()
        step.Update()
    return time.perf_counter() - begin


def triangles(filters):
    return sum(step.GetOutput().GetNumberOfPolys() for step in filters)


def main(request_path):
    request = read_request(request_path)
    threads = request.get("threads", 0)
    used = threads if threads > 0 else vtkMultiThreader.GetGlobalDefaultNumberOfThreads()
    vtkSMPTools.Initialize(used)

    image, keep = mask_image(*request["mask"])
    to_field = vtkMatrix4x4()
    for row in range(3):
        for column in range(4):
            to_field.SetElement(row, column, request["to-field"][4 * row + column])
    mapping = vtkTransform()
    mapping.SetMatrix(to_field)

    extract, mapped = [], []
    for label in request["labels"]:
        surface = vtkDiscreteFlyingEdges3D()
        surface.SetInputData(image)
        surface.SetValue(0, label)
        surface.ComputeNormalsOn()
        surface.ComputeGradientsOff()
        surface.ComputeScalarsOff()
        extract.append(surface)
        into_field = vtkTransformPolyDataFilter()
        into_field.SetInputConnection(surface.GetOutputPort())
        into_field.SetTransform(mapping)
        mapped.append(into_field)

    meshes = [read_mesh(path) for path in request["atlas"]]
    parts = [polygon_data(*mesh) for mesh in meshes]
    pose = vtkTransform()
    placed = []
    for part in parts:
        place = vtkTransformPolyDataFilter()
        place.SetInputData(part)
        place.SetTransform(pose)
        placed.append(place)

    nx, ny, nz, offset = request["plane"]
    plane = vtkPlane()
    plane.SetNormal(nx, ny, nz)
    plane.SetOrigin(nx * offset, ny * offset, nz * offset)
    clipped = []
    for source in mapped + placed:
        clip = vtkClipPolyData()
        clip.SetInputConnection(source.GetOutputPort())
        clip.SetClipFunction(plane)
        clip.InsideOutOn()
        clip.GenerateClipScalarsOff()
        clip.GenerateClippedOutputOff()
        clip.SetValue(0)
        clipped.append(clip)
    reversed_plane = vtkPlane()
    reversed_plane.SetNormal(-nx, -ny, -nz)
    reversed_plane.SetOrigin(nx * offset, ny * offset, nz * offset)
    plane_clipped = []
    for source in mapped + placed:
        clip = vtkPolyDataPlaneClipper()
        clip.SetInputConnection(source.GetOutputPort())
        clip.SetPlane(reversed_plane)
        clip.ClippingLoopsOff()
        plane_clipped.append(clip)

    poses = request["poses"]
    turn = [0]

    def next_pose():
        set_pose(pose, poses[turn[0] % len(poses)])
        turn[0] += 1

    def first():
        extract_seconds = timed(extract)
        map_seconds = timed(mapped)
        next_pose()
        place_seconds = timed(placed)
        clip_seconds = timed(clipped)
        steps = [extract_seconds, map_seconds, place_seconds, clip_seconds]
        return [sum(steps)] + steps + [timed(plane_clipped)]

    def pose_only():
        next_pose()
        place_seconds = timed(placed)
        clip_seconds = timed(clipped)
        return [place_seconds + clip_seconds, place_seconds, clip_seconds, timed(plane_clipped)]

    first()
    pose_only()
    print(f"ready {triangles(extract)} {triangles(placed)} {triangles(clipped)} {used}", flush=True)
    for line in sys.stdin:
        command = line.strip()
        if command == "first":
            print(" ".join(repr(seconds) for seconds in first()), flush=True)
        elif command == "pose":
            print(" ".join(repr(seconds) for seconds in pose_only()), flush=True)
        elif command:
            raise SystemExit(f"unknown command: {command!r}")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    main(sys.argv[1])
