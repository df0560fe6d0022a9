#!/usr/bin/python3
"""Writes the anatomy of the simulator's operative field that ships with the program.

    /usr/bin/python3 make_operative_mesh.py --bundle FOLDER

The program ships this stand-in: FOLDER/operative-mesh.json, a handful of simple solids
of the L5-S1 region in the operative field's own space (metres; x across the patient,
y towards the head, z towards the surgeon), placed around the targets of the training
route, and FOLDER/operative-tissue.png, the one texture (128 x 128 RGBA) of the skin
layer. The four meshes the field hides as the route advances are "skin_layer",
"bone_patch", "flavum_patch" and "disc_fragment"; the others stay. The file says in its
"coordinates" text that it is a schematic stand-in, and "clinicallyValidated" is false.

Determinism: every number is computed from fixed values and rounded to 6 decimals, and
the PNG is written by this script (no row filters, zlib at a fixed level), so
repeated runs write identical bytes.
"""
import argparse
import json
import math
import os
import struct
import zlib

TEXTURE_NAME = "operative-tissue"
TEXTURE_SIZE = 128


def rounded(values):
    return [round(float(v), 6) + 0.0 for v in values]


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uv, self.triangles = [], [], [], []

    def vertex(self, position, normal, uv):
        self.positions.append(rounded(position))
        self.normals.append(rounded(normal))
        self.uv.append(rounded(uv))
        return len(self.positions) - 1

    def quad(self, a, b, c, d):
        self.triangles += [a, b, c, a, c, d]


def ellipsoid(centre, radii, segments=24, rings=12):
    mesh = Mesh()
    for ring in range(rings + 1):
        polar = math.pi * ring / rings
        for segment in range(segments + 1):
            azimuth = 2 * math.pi * segment / segments
            unit = (math.sin(polar) * math.cos(azimuth), math.sin(polar) * math.sin(azimuth), math.cos(polar))
            normal = [unit[i] / radii[i] for i in range(3)]
            length = math.sqrt(sum(n * n for n in normal))
            mesh.vertex([centre[i] + radii[i] * unit[i] for i in range(3)], [n / length for n in normal],
                        (segment / segments, ring / rings))
    for ring in range(rings):
        for segment in range(segments):
            at = lambda r, s: r * (segments + 1) + s  # noqa: E731
            mesh.quad(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1), at(ring, segment + 1))
    return mesh


def box(centre, size):
    mesh = Mesh()
    half = [s / 2 for s in size]
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]
    for normal, u, v in faces:
        corners = []
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            point = [centre[i] + (normal[i] + u[i] * su + v[i] * sv) * half[i] for i in range(3)]
            corners.append(mesh.vertex(point, normal, ((su + 1) / 2, (sv + 1) / 2)))
        mesh.quad(*corners)
    return mesh


def tube(start, end, radius, segments=16, steps=8):
    """A curved-free open tube from start to end (the nerve root, the dural sac)."""
    mesh = Mesh()
    axis = [end[i] - start[i] for i in range(3)]
    length = math.sqrt(sum(a * a for a in axis))
    axis = [a / length for a in axis]
    helper = (0, 0, 1) if abs(axis[2]) < 0.9 else (1, 0, 0)
    side = [axis[1] * helper[2] - axis[2] * helper[1], axis[2] * helper[0] - axis[0] * helper[2],
            axis[0] * helper[1] - axis[1] * helper[0]]
    side_length = math.sqrt(sum(s * s for s in side))
    side = [s / side_length for s in side]
    other = [axis[1] * side[2] - axis[2] * side[1], axis[2] * side[0] - axis[0] * side[2],
             axis[0] * side[1] - axis[1] * side[0]]
    for step in range(steps + 1):
        t = step / steps
        centre = [start[i] + (end[i] - start[i]) * t for i in range(3)]
        for segment in range(segments + 1):
            angle = 2 * math.pi * segment / segments
            normal = [math.cos(angle) * side[i] + math.sin(angle) * other[i] for i in range(3)]
            mesh.vertex([centre[i] + radius * normal[i] for i in range(3)], normal, (segment / segments, t))
    for step in range(steps):
        for segment in range(segments):
            at = lambda r, s: r * (segments + 1) + s  # noqa: E731
            mesh.quad(at(step, segment), at(step, segment + 1), at(step + 1, segment + 1), at(step + 1, segment))
    return mesh


def skin(z, half_x, half_y, cells=12, dome=0.004):
    """The skin over the operative region: a gently domed, textured sheet."""
    mesh = Mesh()
    for row in range(cells + 1):
        for column in range(cells + 1):
            u, v = column / cells, row / cells
            x, y = (2 * u - 1) * half_x, (2 * v - 1) * half_y
            height = dome * (1 - (x / half_x) ** 2) * (1 - (y / half_y) ** 2)
            dx = dome * (-2 * x / half_x ** 2) * (1 - (y / half_y) ** 2)
            dy = dome * (1 - (x / half_x) ** 2) * (-2 * y / half_y ** 2)
            length = math.sqrt(dx * dx + dy * dy + 1)
            mesh.vertex((x, y, z + height), (-dx / length, -dy / length, 1 / length), (u, 1 - v))
    for row in range(cells):
        for column in range(cells):
            at = lambda r, c: r * (cells + 1) + c  # noqa: E731
            mesh.quad(at(row, column), at(row, column + 1), at(row + 1, column + 1), at(row + 1, column))
    return mesh


def record(name, mesh, color, roughness, metallic, texture=None):
    entry = {"name": name, "positions": mesh.positions, "normals": mesh.normals, "uv": mesh.uv,
             "triangles": mesh.triangles, "color": rounded(color), "roughness": roughness, "metallic": metallic}
    if texture:
        entry["texture"] = texture
    return entry


def meshes():
    bone, soft, nerve = (0.87, 0.82, 0.68, 1), (0.62, 0.22, 0.2, 1), (0.95, 0.9, 0.62, 1)
    return [
        # Base anatomy that stays for the whole route.
        record("paraspinal_left", box((-0.038, 0, 0.03), (0.026, 0.11, 0.03)), soft, 0.6, 0),
        record("paraspinal_right", box((0.038, 0, 0.03), (0.026, 0.11, 0.03)), soft, 0.6, 0),
        record("l5_lamina", box((0, 0.03, 0.018), (0.05, 0.02, 0.008)), bone, 0.7, 0),
        record("s1_lamina", box((0, -0.034, 0.016), (0.05, 0.018, 0.008)), bone, 0.7, 0),
        record("l5_s1_disc", ellipsoid((0, -0.012, -0.002), (0.026, 0.007, 0.008)), (0.78, 0.8, 0.86, 1), 0.45, 0),
        record("dural_sac", tube((0, 0.05, 0.009), (0, -0.05, 0.009), 0.007), (0.72, 0.74, 0.9, 1), 0.35, 0),
        record("s1_root", tube((0.006, 0.0, 0.011), (0.018, -0.04, 0.009), 0.0025), nerve, 0.4, 0),
        # Layers taken away as the route advances.
        record("skin_layer", skin(0.06, 0.06, 0.07), (0.86, 0.66, 0.58, 1), 0.55, 0, TEXTURE_NAME + ".png"),
        record("bone_patch", ellipsoid((-0.018, 0.022, 0.022), (0.008, 0.006, 0.003)), bone, 0.7, 0),
        record("flavum_patch", box((0, 0.007, 0.021), (0.02, 0.012, 0.002)), (0.93, 0.86, 0.42, 1), 0.5, 0),
        record("disc_fragment", ellipsoid((0.023, -0.018, 0.006), (0.005, 0.004, 0.003)), (0.9, 0.92, 0.96, 1),
               0.4, 0),
    ]


def texture_pixels():
    """RGBA rows of a skin-like texture: a warm base with fine pores and soft creases."""
    rows = []
    for y in range(TEXTURE_SIZE):
        row = bytearray()
        for x in range(TEXTURE_SIZE):
            pores = 0.5 + 0.5 * math.sin(x * 0.9 + math.sin(y * 0.7) * 2) * math.sin(y * 1.1 + math.sin(x * 0.5))
            creases = 0.5 + 0.5 * math.sin((x + 2 * y) * 2 * math.pi / 32)
            shade = 0.86 + 0.08 * pores - 0.06 * creases
            row += bytes((round(255 * min(1, 0.86 * shade + 0.08)), round(255 * 0.64 * shade),
                          round(255 * 0.56 * shade), 255))
        rows.append(bytes(row))
    return rows


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--bundle", required=True)
    bundle = parser.parse_args().bundle
    os.makedirs(bundle, exist_ok=True)
    document = {
        "coordinates": "operative field, metres: x across the patient, y cranial, z posterior (towards the "
                       "surgeon); schematic stand-in, not patient anatomy",
        "clinicallyValidated": False,
        "meshes": meshes(),
    }
    with open(os.path.join(bundle, "operative-mesh.json"), "w", encoding="utf-8") as output:
        json.dump(document, output, separators=(",", ":"))
        output.write("\n")
    with open(os.path.join(bundle, TEXTURE_NAME + ".png"), "wb") as output:
        output.write(png(TEXTURE_SIZE, TEXTURE_SIZE, texture_pixels()))


if __name__ == "__main__":
    main()
