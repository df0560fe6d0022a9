#!/usr/bin/python3
"""Writes the anatomy atlas that ships with the program, in the BodyParts3D catalogue format.

    /usr/bin/python3 make_atlas.py --bundle FOLDER [--header OUT.h]

The BodyParts3D meshes and the TA2 terminology cannot be bundled, so the program ships
this synthetic stand-in: simple solids of the lumbar spine and its surroundings, built
here from fixed numbers, written in the atlas's exact file format and labelled as a
stand-in in every text the program shows (schema, source, coordinateSystem, attribution,
limitations, the terminology's citation and licence).

FOLDER/bodyparts3d.json  the catalogue: 36 meshes, 35 concepts, texts, link statistics
FOLDER/bodyparts3d.bin   the vertex and index blocks of every mesh
FOLDER/anatomy-ta2.json  45 TA2-like terms (made-up ids, real Latin and English words)
OUT.h                    the body surface's counts and its two accepted digests, and the
                         digests and triangle counts of the 18 context layers

Frame. Millimetres; x towards the patient's left, y towards the back, z towards the head
(the axes of DICOM LPS patient coordinates). The spine follows one lordotic curve p(s)
of arc length s through the middle of its vertebral bodies and discs: p(0) = (0, 25,
1000) is the middle of the L5-S1 disc, the tangent leans 20 degrees forwards there and
turns backwards by 0.2 degrees per millimetre upwards (by 0.35 below, down the sacrum).
The spine is mirror-symmetric about x = 0, and paired structures are mirror images.

Catalogue order begins with the five meshes of the L5-S1 segment, FJ3165 (L4),
FJ3168 (L5), FJ3216 (L4-L5 disc), FJ3217 (L5-S1 disc), FJ3393 (sacrum), then FJ3215
(L3-L4 disc) and the rest of the lumbar spine upwards; all of these are lumbosacral,
and so are the two psoas muscles, the abdominal aorta and the inferior vena cava.
Then the grouped parts of the 3D field (hip bones, psoas, piriformis, arteries, veins),
the body surface FJ2810 and three meshes outside the lumbar region. Ids made up here:
FJ3162 L3, FJ3159 L2, FJ3156 L1, FJ3214 L2-L3 disc, FJ3213 L1-L2 disc, FJ3212 T12-L1
disc, FJ2417 lower lobe of the right lung, FJ3084 distal phalanx of the right great
toe, FJ3259 right femur. Right-sided meshes lie at negative x.

Sizes. Vertebral bodies 28-30 mm tall, 45-50 mm wide and 32-35 mm deep, discs 8-11 mm,
each vertebra with pedicles, lamina, transverse and articular processes and one
spinous process pointing backwards and 15 degrees down, whose tip is the vertebra's
one vertex of greatest y. Measured from the centre of FJ3217, the hip bones reach
172.6 mm down, the external and internal iliac arteries 157.0 and 146.3 mm, the
external and internal iliac veins 160.6 and 149.6 mm; the aorta reaches 263.6 mm up
and the inferior vena cava 274.1 mm.

Landmarks (the centre of a mesh is the middle of its stored bounds). The centre of
FJ3217 lies at (0, 23.8555, 999.2266); relative to it the five landmark points are
    L3-L4 disc centre FJ3215    (0, -16.6641, 79.9023)
    L4-L5 disc centre FJ3216    (0, -11.2305, 39.6406)
    L5-S1 disc centre FJ3217    (0, 0, 0)
    L4 spinous tip FJ3165       (0, 53.2305, 55.3047)
    L5 spinous tip FJ3168       (0, 56.8711, 21.1016)
Their centred 5 x 3 matrix has the singular values 74.4, 58.0 and 0 mm: the points lie
in the midsagittal plane and far from one line. Put on the teaching study's disc-1
anchor (column 225, row 176, slice 14 of make_spider_lesson.py, the patient point
(5.25, 13.125, -21)) without rotation, they fall on slice 14, columns 206-290 and rows
176-267: 9 slices inside the frames 2-23 that data fill completely, and at least 134
columns or rows inside the frame's edges.

Storage. One padding byte at the start of the .bin file, then for each mesh in catalogue
order its vertex block (little-endian float32 x, y, z) and its index block
(little-endian uint32, three per triangle, counter-clockwise seen from outside); every
block therefore starts at an odd offset. Bones and discs are welded (neighbouring
triangles share vertices, so normals come out smooth); muscles and vessels have one
vertex per triangle corner. The left internal iliac vein, FJ3570, carries the one
degenerate triangle (a repeated index) of the atlas. Vertex coordinates are rounded to
multiples of 1/128 mm before they are stored, and `bounds` are the stored vertices'
box, written as the shortest decimals that read back as the same float32 values.

The body surface FJ2810 (concept FMA7163, not lumbosacral) is a torso from 262 mm below
to 520 mm above the L5-S1 disc, open at the hips and the neck: 132 rounded rings of
776 vertices, 35 of the inner ones with 777, each pair of neighbouring rings stitched
by angle into n + m triangles. So it has 102,467 vertices and 203,382 triangles
(610,146 indices), no degenerate triangle and no unused vertex. Its left side (x > 0)
is fuller than its right at the chest and the shoulder, so that the torso seen from the
front is not the mirror image of the torso seen from the back.

Concepts cover every linking method of the labels ("exact", "synonym", "side",
"muscle", "level", "number", "lumbarDisk", "digit", "lung", "spelling") and the unknown
value "Exact"; right and left sides ("TA2:7", "TA2:8") on the paired meshes and the
median side "TA2:10" on the aorta; qualifiers on the discs, a digit term on the toe and
a context id on the lung lobe. The body surface's concept has no TA2 term, the L1
vertebra's TA2 term is missing from the terminology, the T12-L1 disc's concept is
missing from the catalogue, and the lung lobe's mesh has no Russian name.

Digests (all SHA-256, lower-case hex). A mesh's `sourceSHA256`: its vertex block
followed by its index block. `binarySHA256`: the .bin file. The coverage record's
`sha256`: the anatomy-ta2.json file. `archiveSHA256`: the generator's four files
(make_atlas.py, atlas_shapes.py, atlas_anatomy.py, atlas_catalogue.py, in this order),
since the stand-in has no source archive. The header's first surface digest is FJ2810's
`sourceSHA256`; the second accepted one is the SHA-256 of FJ2810's index block followed
by its vertex block.

Context layers. Pain records may anchor a point on an internal layer mesh of a body
system that the atlas does not hold; the program knows each such mesh by its digest and
triangle count. The stand-in has no layer meshes, so each of the 18 digests (two layers
for each of nine systems) is the SHA-256 of the layer's label, "ombrisk.context."
followed by the system name, "/" and the layer's number (1 or 2), in ASCII.

Coverage. A concept is linked when its `taID` names a term of the terminology; a mesh
when its concept is a linked one of the catalogue. `meshesLinkedWithSide` counts the
linked meshes whose concept's `sideID` names a term, `distinctPrimaryTerms` the
distinct `taID`s of linked concepts, and `primaryMethods` the linked concepts by
`terminologyMapping`. All are counted from what is written.

Determinism: every number is fixed, coordinates are rounded to a grid far coarser than
floating-point noise, and the JSON is written with a fixed key order and fixed float
text, so repeated runs write identical bytes.
"""
import argparse
import hashlib
import json
import os
import sys

import numpy

sys.dont_write_bytecode = True  # the generator's modules are imported from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atlas_catalogue as table  # noqa: E402
from atlas_shapes import unweld  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from tool_files import write_atomically  # noqa: E402

# Stored coordinates are multiples of this, in millimetres.
GRID_MM = 1.0 / 128.0
# The counts the body surface must have.
SURFACE_VERTICES, SURFACE_INDICES = 102_467, 610_146
# The context layers the program knows: per body system, the triangle counts of its two layer meshes.
CONTEXT_LAYERS = (("bones", 894_248, 192_343), ("nerves", 2_032_424, 476_927), ("muscles", 3_225_688, 917_405),
                  ("lymphatic", 146_846, 20_508), ("vessels", 973_794, 126_876), ("respiratory", 228_758, 31_886),
                  ("digestive", 463_482, 67_502), ("urogenital", 15_550, 5_164), ("endocrine", 30_446, 6_030))
# The generator's own files, whose digest stands for the source archive the stand-in lacks.
GENERATOR_FILES = ("make_atlas.py", "atlas_shapes.py", "atlas_anatomy.py", "atlas_catalogue.py")


def stored(points, triangles):
    """The vertex and index blocks of a mesh, little-endian."""
    grid = numpy.round(points / GRID_MM) * GRID_MM
    return grid.astype("<f4"), numpy.asarray(triangles, dtype=numpy.int64).reshape(-1).astype("<u4")


def short_float(value):
    """The shortest decimal that reads back as the same float32, as a JSON number."""
    return float(numpy.format_float_positional(numpy.float32(value), unique=True, trim="0"))


def built_meshes():
    """(record fields, float32 vertices, uint32 indices) of every mesh in catalogue order."""
    built = []
    for mesh_id, concept_id, english, latin, russian, lumbosacral, welded, shape in table.meshes():
        points, triangles = shape.arrays()
        if not welded:
            points, triangles = unweld(points, triangles)
        triangles = [tuple(t) for t in numpy.asarray(triangles).tolist()]
        if mesh_id == table.DEGENERATE_MESH:
            a, b, _ = triangles[table.DEGENERATE_AFTER]
            triangles.insert(table.DEGENERATE_AFTER + 1, (a, a, b))
        vertices, indices = stored(points, triangles)
        built.append(({"id": mesh_id, "conceptID": concept_id, "english": english, "latin": latin,
                       "russian": russian, "lumbosacral": lumbosacral}, vertices, indices))
    return built


def coverage(concepts, records, terminology):
    terms = {item["id"] for item in terminology["items"]}
    linked = {c["id"]: c for c in concepts if c.get("taID") in terms}
    linked_meshes = [m for m in records if m["conceptID"] in linked]
    methods = {}
    for concept in linked.values():
        methods[concept["terminologyMapping"]] = methods.get(concept["terminologyMapping"], 0) + 1
    return {
        "conceptsLinked": len(linked),
        "meshesLinked": len(linked_meshes),
        "meshesLinkedWithSide": sum(1 for m in linked_meshes if linked[m["conceptID"]].get("sideID") in terms),
        "distinctPrimaryTerms": len({c["taID"] for c in linked.values()}),
        "primaryMethods": dict(sorted(methods.items())),
    }


def json_bytes(document):
    return (json.dumps(document, ensure_ascii=False, indent=1) + "\n").encode("utf-8")


def generator_digest():
    digest = hashlib.sha256()
    for name in GENERATOR_FILES:
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), name), "rb") as file:
            digest.update(file.read())
    return digest.hexdigest()


def atlas_files():
    """(bodyparts3d.json, bodyparts3d.bin, anatomy-ta2.json, surface digests) as bytes."""
    built = built_meshes()
    binary = bytearray(b"\0")  # one byte so that every block starts at an odd offset
    records, surface = [], None
    for fields, vertices, indices in built:
        vertex_bytes, index_bytes = vertices.tobytes(), indices.tobytes()
        vertex_offset = len(binary)
        binary += vertex_bytes
        index_offset = len(binary)
        binary += index_bytes
        low, high = vertices.min(axis=0), vertices.max(axis=0)
        records.append({
            "id": fields["id"], "conceptID": fields["conceptID"], "english": fields["english"],
            "latin": fields["latin"], "russian": fields["russian"],
            "sourceSHA256": hashlib.sha256(vertex_bytes + index_bytes).hexdigest(),
            "conceptIDs": [fields["conceptID"]],
            "vertexOffset": vertex_offset, "indexOffset": index_offset,
            "vertexCount": len(vertices), "indexCount": len(indices),
            "bounds": [[short_float(v) for v in low], [short_float(v) for v in high]],
            "lumbosacral": fields["lumbosacral"],
        })
        if fields["id"] == table.SURFACE_ID:
            if (len(vertices), len(indices)) != (SURFACE_VERTICES, SURFACE_INDICES):
                sys.exit(f"the body surface has {len(vertices)} vertices and {len(indices)} indices")
            surface = (len(vertices), len(indices), hashlib.sha256(vertex_bytes + index_bytes).hexdigest(),
                       hashlib.sha256(index_bytes + vertex_bytes).hexdigest())

    concepts = []
    for concept_id, english, latin, russian, mapping, optional in table.CONCEPTS:
        concept = {"id": concept_id, "english": english, "latin": latin, "russian": russian,
                   "terminologyMapping": mapping, "meshIDs": [m["id"] for m in records if m["conceptID"] == concept_id]}
        for key in ("taID", "sideID", "qualifier", "contextID", "digitID", "matchedEnglish", "sourceField"):
            if key in optional:
                concept[key] = optional[key]
        concepts.append(concept)

    terminology = json_bytes(table.terminology_document())
    document = dict(table.catalogue_texts())
    document["archiveSHA256"] = generator_digest()
    document["binarySHA256"] = hashlib.sha256(binary).hexdigest()
    document["meshes"] = records
    document["concepts"] = concepts
    document["limitations"] = table.LIMITATIONS
    document["terminology"] = {"version": table.TERMINOLOGY_VERSION, "sha256": hashlib.sha256(terminology).hexdigest(),
                               **coverage(concepts, records, table.terminology_document())}
    return json_bytes(document), bytes(binary), terminology, surface


def context_layers():
    """(system, layer number, triangle count, digest) of the 18 layers, in table order."""
    layers = []
    for system, *counts in CONTEXT_LAYERS:
        for number, triangles in enumerate(counts, 1):
            label = f"ombrisk.context.{system}/{number}".encode("ascii")
            layers.append((system, number, triangles, hashlib.sha256(label).hexdigest()))
    return layers


def constants_header(surface):
    vertices, indices, digest, second = surface
    layers = "".join(f"    {{\"{system}\", {triangles}, \"{layer_digest}\"}},\n"
                     for system, _, triangles, layer_digest in context_layers())
    return (
        "#pragma once\n"
        "// Written by tools/atlas/make_atlas.py while building; do not edit.\n"
        "#include <array>\n"
        "#include <cstdint>\n"
        "#include <string_view>\n\n"
        "namespace varnholt {\n\n"
        f"/// The body surface \"{table.SURFACE_ID}\" of the bundled atlas: its vertex and index counts.\n"
        f"inline constexpr std::int64_t kAtlasSurfaceVertexCount = {vertices};\n"
        f"inline constexpr std::int64_t kAtlasSurfaceIndexCount = {indices};\n"
        "/// SHA-256 of its vertex block followed by its index block (its sourceSHA256), lower-case hex.\n"
        f"inline constexpr std::string_view kAtlasSurfaceSHA256 = \"{digest}\";\n"
        "/// The second digest accepted for the same surface: SHA-256 of its index block followed\n"
        "/// by its vertex block, lower-case hex.\n"
        f"inline constexpr std::string_view kAtlasSurfaceSecondSHA256 = \"{second}\";\n\n"
        "/// An internal layer mesh of a body system that pain records may anchor points on.\n"
        "struct AtlasContextLayer {\n"
        "    std::string_view system;  ///< \"bones\", \"nerves\", ...\n"
        "    std::int64_t triangles;\n"
        "    std::string_view sha256;  ///< lower-case hex\n"
        "};\n\n"
        "/// The two layers of each of the nine systems, in this order.\n"
        f"inline constexpr std::array<AtlasContextLayer, {2 * len(CONTEXT_LAYERS)}> kAtlasContextLayers{{{{\n"
        f"{layers}"
        "}};\n\n"
        "}  // namespace varnholt\n")


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--bundle", required=True, help="the resource folder to write the three files into")
    parser.add_argument("--header", help="the C++ header with the body surface's counts and digests")
    options = parser.parse_args(arguments)
    catalogue, binary, terminology, surface = atlas_files()
    write_atomically(os.path.join(options.bundle, "bodyparts3d.bin"), binary)
    write_atomically(os.path.join(options.bundle, "anatomy-ta2.json"), terminology)
    write_atomically(os.path.join(options.bundle, "bodyparts3d.json"), catalogue)
    if options.header:
        write_atomically(options.header, constants_header(surface).encode("ascii"))


if __name__ == "__main__":
    main(sys.argv[1:])
