#!/usr/bin/python3
"""Checks the stand-in anatomy atlas the build writes, from the files alone.

    /usr/bin/python3 atlas_check.py BUNDLE_FOLDER HEADER TEACHING_STUDY_FOLDER

Reads bodyparts3d.json, bodyparts3d.bin and anatomy-ta2.json from BUNDLE_FOLDER, the
generated header with the body surface's digests, and the teaching study generator's
geometry (to place the landmarks in the study). Prints one line per failed check and
exits with status 1 when any failed.
"""
import hashlib
import json
import math
import os
import re
import sys

import numpy

bundle, header_path, study_folder = sys.argv[1:4]
sys.path.insert(0, study_folder)
import make_spider_lesson as study  # noqa: E402

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
    return condition


def read(name):
    with open(os.path.join(bundle, name), "rb") as file:
        return file.read()


catalogue_bytes, binary, terminology_bytes = read("bodyparts3d.json"), read("bodyparts3d.bin"), read("anatomy-ta2.json")
catalogue, terminology = json.loads(catalogue_bytes), json.loads(terminology_bytes)
with open(header_path, encoding="ascii") as file:
    header = file.read()

# --- Keys and types, as the readers decode them ------------------------------------------
STRING, INT, FLOAT, BOOL = "string", "int", "float", "bool"


def kind_of(value):
    if isinstance(value, bool):
        return BOOL
    if isinstance(value, int):
        return INT
    if isinstance(value, float):
        return FLOAT
    if isinstance(value, str):
        return STRING
    return type(value).__name__


def keys(record, where, required, optional=()):
    for key, kind in required:
        check(key in record and record[key] is not None, f"{where}: no {key}")
        if key in record and kind is not None and record[key] is not None:
            check(kind_of(record[key]) == kind, f"{where}: {key} is {kind_of(record[key])}, wanted {kind}")
    for key in optional:
        if key in record:
            check(kind_of(record[key]) == STRING, f"{where}: {key} is not a string")


keys(catalogue, "catalogue", [(k, STRING) for k in ("schema", "version", "attribution", "license", "licenseNotice",
                                                    "source", "coordinateSystem", "archiveSHA256", "binarySHA256")]
     + [("meshes", "list"), ("concepts", "list"), ("limitations", "list"), ("terminology", "dict")])
check(all(isinstance(t, str) for t in catalogue["limitations"]), "a limitation is not a string")
coverage = catalogue["terminology"]
keys(coverage, "coverage", [("version", STRING), ("sha256", STRING), ("conceptsLinked", INT), ("meshesLinked", INT),
                            ("meshesLinkedWithSide", INT), ("distinctPrimaryTerms", INT), ("primaryMethods", "dict")])
check(all(kind_of(v) == INT for v in coverage["primaryMethods"].values()), "primaryMethods holds a non-integer")
OPTIONAL_CONCEPT_KEYS = ("taID", "sideID", "qualifier", "contextID", "digitID", "matchedEnglish", "sourceField")
for concept in catalogue["concepts"]:
    keys(concept, f"concept {concept.get('id')}", [(k, STRING) for k in ("id", "english", "latin", "russian",
                                                                          "terminologyMapping")]
         + [("meshIDs", "list")], OPTIONAL_CONCEPT_KEYS)
for mesh in catalogue["meshes"]:
    keys(mesh, f"mesh {mesh.get('id')}", [(k, STRING) for k in ("id", "conceptID", "english", "latin", "russian",
                                                                 "sourceSHA256")]
         + [("conceptIDs", "list"), ("bounds", "list"), ("lumbosacral", BOOL)]
         + [(k, INT) for k in ("vertexOffset", "indexOffset", "vertexCount", "indexCount")])
    bounds = mesh["bounds"]
    check(len(bounds) == 2 and all(len(c) == 3 and all(kind_of(v) in (INT, FLOAT) for v in c) for c in bounds),
          f"mesh {mesh['id']}: bounds {bounds}")
keys(terminology, "terminology", [("version", STRING), ("citation", STRING), ("terms_license", STRING),
                                  ("items", "list")])
for term in terminology["items"]:
    keys(term, f"term {term.get('id')}", [(k, STRING) for k in ("id", "latin", "latin_synonyms", "english",
                                                                 "english_us", "english_synonyms")]
         + [(k, INT) for k in ("number", "part", "page")])

meshes = catalogue["meshes"]
by_id = {m["id"]: m for m in meshes}
concepts = {c["id"]: c for c in catalogue["concepts"]}
terms = {t["id"]: t for t in terminology["items"]}
check(len(by_id) == len(meshes), "mesh ids repeat")
check(len(concepts) == len(catalogue["concepts"]), "concept ids repeat")
check(len(terms) == len(terminology["items"]), "term ids repeat")
check(all(re.fullmatch(r"FJ\d+M?", m["id"]) for m in meshes), "a mesh id is not FJ and digits")

# --- The vertex file ---------------------------------------------------------------------
check(hashlib.sha256(binary).hexdigest() == catalogue["binarySHA256"], "binarySHA256 is not the .bin's digest")
check(hashlib.sha256(terminology_bytes).hexdigest() == coverage["sha256"], "coverage sha256 is not the terms' digest")
check(binary[:1] == b"\0", "the .bin does not start with its padding byte")
geometry = {}
covered = 1
for mesh in meshes:
    if any(kind_of(mesh.get(k)) != INT for k in ("vertexOffset", "indexOffset", "vertexCount", "indexCount")):
        continue  # reported above
    name, vo, io, vc, ic = mesh["id"], mesh["vertexOffset"], mesh["indexOffset"], mesh["vertexCount"], mesh["indexCount"]
    check(vo % 2 == 1 and io % 2 == 1, f"{name}: blocks at {vo}, {io}, not odd")
    check(vo == covered and io == vo + 12 * vc, f"{name}: blocks not packed in catalogue order")
    covered = io + 4 * ic
    if not check(covered <= len(binary) and vc >= 1 and ic >= 3 and ic % 3 == 0, f"{name}: blocks or counts invalid"):
        continue
    vertex_bytes, index_bytes = binary[vo:vo + 12 * vc], binary[io:io + 4 * ic]
    check(hashlib.sha256(vertex_bytes + index_bytes).hexdigest() == mesh["sourceSHA256"], f"{name}: sourceSHA256")
    points = numpy.frombuffer(vertex_bytes, dtype="<f4").reshape(-1, 3)
    triangles = numpy.frombuffer(index_bytes, dtype="<u4").reshape(-1, 3).astype(numpy.int64)
    check(numpy.isfinite(points).all(), f"{name}: a coordinate is not finite")
    check(int(triangles.max()) < vc, f"{name}: an index is out of range")
    low, high = (numpy.array(c, dtype=numpy.float32) for c in mesh["bounds"])
    check((low == points.min(axis=0)).all() and (high == points.max(axis=0)).all(),
          f"{name}: bounds {mesh['bounds']} are not the vertices' box")
    geometry[name] = (points, triangles)
check(covered == len(binary), f"the .bin has {len(binary) - covered} bytes after the last block")


def report():
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if len(geometry) != len(meshes):
    report()  # the checks below read every mesh


def centre(name):
    low, high = (numpy.array(c, dtype=numpy.float32) for c in by_id[name]["bounds"])
    return ((low + high) / numpy.float32(2)).astype(numpy.float64)


def corners_repeated(triangles):
    return (triangles[:, 0] == triangles[:, 1]) | (triangles[:, 1] == triangles[:, 2]) | (
        triangles[:, 0] == triangles[:, 2])


def doubled_areas(points, triangles):
    p = points.astype(numpy.float64)
    return numpy.linalg.norm(numpy.cross(p[triangles[:, 1]] - p[triangles[:, 0]], p[triangles[:, 2]] - p[triangles[:, 0]]),
                             axis=1)


# --- Order, regions and groups -----------------------------------------------------------
SEGMENT = ["FJ3165", "FJ3168", "FJ3216", "FJ3217", "FJ3393"]
VERTEBRAE = ["FJ3165", "FJ3168", "FJ3162", "FJ3159", "FJ3156"]
DISCS = ["FJ3217", "FJ3216", "FJ3215", "FJ3214", "FJ3213", "FJ3212"]
GROUPS = {
    "pelvis": ["FJ3152", "FJ3288"], "psoas": ["FJ1431", "FJ1431M"], "piriformis": ["FJ1428", "FJ1428M"],
    "arteries": ["FJ1932", "FJ3464", "FJ3565", "FJ3466", "FJ3567", "FJ3468", "FJ3569"],
    "veins": ["FJ3659", "FJ3465", "FJ3566", "FJ3484", "FJ3568", "FJ3469", "FJ3570"],
}
ids = [m["id"] for m in meshes]
check(ids[:5] == SEGMENT, f"the catalogue begins {ids[:5]}")
check([m["id"] for m in meshes if m["id"] in SEGMENT] == SEGMENT, "the L5–S1 meshes repeat or change order")
scene_key = ",".join(i for i in ids if i in SEGMENT) + ":FJ3168:Сзади"
check(scene_key == "FJ3165,FJ3168,FJ3216,FJ3217,FJ3393:FJ3168:Сзади", f"initial scene key {scene_key}")
for name in VERTEBRAE + DISCS + ["FJ3393"]:
    check(name in by_id and by_id[name]["lumbosacral"], f"{name} missing or not lumbosacral")
for group, members in GROUPS.items():
    for name in members:
        check(name in geometry, f"{group}: {name} missing")
for name in ("FJ2810", "FJ2417", "FJ3084", "FJ3259"):
    check(name in by_id and not by_id[name]["lumbosacral"], f"{name} missing or lumbosacral")

origin = centre("FJ3217")
check(abs(origin[0]) < 0.01 and abs(origin[2] - 1000) < 5, f"FJ3217's centre {origin}")


def lowest(names):
    return min(float(geometry[n][0][:, 2].min()) for n in names) - origin[2]


def highest(names):
    return max(float(geometry[n][0][:, 2].max()) for n in names) - origin[2]


check(lowest(GROUPS["pelvis"]) < -135, f"the pelvis reaches only {lowest(GROUPS['pelvis']):.1f} mm down")
for group in ("arteries", "veins"):
    iliac = [n for n in GROUPS[group] if n not in ("FJ1932", "FJ3659")]
    check(lowest(iliac) < -135, f"the iliac {group} reach only {lowest(iliac):.1f} mm down")
for name in ("FJ1932", "FJ3659"):
    check(highest([name]) > 92, f"{name} reaches only {highest([name]):.1f} mm up")
# Side: x grows towards the patient's left.
for concept in concepts.values():
    for name in concept["meshIDs"]:
        x = centre(name)[0]
        if concept.get("sideID") == "TA2:7":
            check(x < 0, f"{name} is right-sided but its centre lies at x = {x}")
        if concept.get("sideID") == "TA2:8":
            check(x > 0, f"{name} is left-sided but its centre lies at x = {x}")

# --- Storage -----------------------------------------------------------------------------
WELDED = VERTEBRAE + DISCS + ["FJ3393", "FJ3152", "FJ3288", "FJ2810"]
UNWELDED = [n for g in ("psoas", "piriformis", "arteries", "veins") for n in GROUPS[g]]
for name in WELDED:
    points, triangles = geometry[name]
    uses = numpy.bincount(triangles.reshape(-1), minlength=len(points))
    check(uses.min() >= 2 and uses.mean() > 4, f"{name}: not welded (uses per vertex {uses.min()}...{uses.max()})")
degenerate = []
for name, (points, triangles) in geometry.items():
    repeated = corners_repeated(triangles)
    degenerate += [name] * int(repeated.sum())
    check((doubled_areas(points, triangles)[~repeated] > 0).all(), f"{name}: a triangle of zero area")
    check(len(points) <= 10_000 or name == "FJ2810", f"{name}: {len(points)} vertices")
check(degenerate == ["FJ3570"], f"repeated-index triangles in {degenerate}")
for name in UNWELDED:
    points, triangles = geometry[name]
    keep = ~corners_repeated(triangles)
    uses = numpy.bincount(triangles[keep].reshape(-1), minlength=len(points))
    check((uses == 1).all(), f"{name}: not one vertex per triangle corner")
for name in VERTEBRAE:
    y = geometry[name][0][:, 1]
    check(int((y == y.max()).sum()) == 1, f"{name}: {(y == y.max()).sum()} vertices of greatest y")
for name in DISCS:
    points = geometry[name][0].astype(numpy.float64)
    thin = numpy.linalg.svd(points - points.mean(axis=0))[2][2]
    thickness = float(numpy.ptp(points @ thin))
    check(7.5 <= thickness <= 13, f"{name}: {thickness:.1f} mm thick")
for name in VERTEBRAE:
    points = geometry[name][0]
    front = points[points[:, 1] < points[:, 1].min() + 20]  # the body alone
    width, height = float(numpy.ptp(front[:, 0])), float(numpy.ptp(front[:, 2]))
    check(42 <= width <= 52 and 26 <= height <= 37, f"{name}: a body {width:.1f} mm wide, {height:.1f} mm tall")

# --- The body surface --------------------------------------------------------------------
surface = by_id["FJ2810"]
check(surface["conceptID"] == "FMA7163", "FJ2810's concept")
check(surface["vertexCount"] == 102_467 and surface["indexCount"] == 610_146,
      f"FJ2810 has {surface['vertexCount']} vertices and {surface['indexCount']} indices")
points, triangles = geometry["FJ2810"]
check(numpy.bincount(triangles.reshape(-1), minlength=len(points)).min() >= 1, "FJ2810 has unused vertices")
vertex_bytes = binary[surface["vertexOffset"]:surface["vertexOffset"] + 12 * surface["vertexCount"]]
index_bytes = binary[surface["indexOffset"]:surface["indexOffset"] + 4 * surface["indexCount"]]
for constant, value in (("kAtlasSurfaceVertexCount", str(surface["vertexCount"])),
                        ("kAtlasSurfaceIndexCount", str(surface["indexCount"])),
                        ("kAtlasSurfaceSHA256", f"\"{hashlib.sha256(vertex_bytes + index_bytes).hexdigest()}\""),
                        ("kAtlasSurfaceSecondSHA256", f"\"{hashlib.sha256(index_bytes + vertex_bytes).hexdigest()}\"")):
    check(f"{constant} = {value};" in header, f"the header's {constant} is not {value}")
# The context layers: two per body system with the pain maps' triangle counts, each digest
# the SHA-256 of the layer's label.
CONTEXT_LAYERS = (("bones", 894_248, 192_343), ("nerves", 2_032_424, 476_927), ("muscles", 3_225_688, 917_405),
                  ("lymphatic", 146_846, 20_508), ("vessels", 973_794, 126_876), ("respiratory", 228_758, 31_886),
                  ("digestive", 463_482, 67_502), ("urogenital", 15_550, 5_164), ("endocrine", 30_446, 6_030))
layer_lines = re.findall(r'^\s*\{"([a-z]+)", (\d+), "([0-9a-f]{64})"\},$', header, re.MULTILINE)
expected_layers = [(system, str(triangles), hashlib.sha256(f"ombrisk.context.{system}/{number}".encode()).hexdigest())
                   for system, *counts in CONTEXT_LAYERS for number, triangles in enumerate(counts, 1)]
check("std::array<AtlasContextLayer, 18> kAtlasContextLayers" in header, "the header has no table of 18 context layers")
check(layer_lines == [tuple(layer) for layer in expected_layers], f"the header's context layers are {layer_lines}")
check(len({digest for _, _, digest in layer_lines}) == len(layer_lines), "two context layers share a digest")
# Not its own mirror image: the left side (x > 0) reaches further out than the right somewhere.
left_reach = max(float(points[points[:, 2] == z][:, 0].max() + points[points[:, 2] == z][:, 0].min())
                 for z in numpy.unique(points[:, 2]))
check(left_reach > 10, f"FJ2810's left and right sides differ by at most {left_reach:.1f} mm")
# The pain maps draw the surface's height on 976 rows of pictures 448 pixels wide: its width
# and its depth must fit them.
extent = points.max(axis=0).astype(numpy.float64) - points.min(axis=0)
check(max(extent[0], extent[1]) * 976 / extent[2] <= 440,
      f"FJ2810 is {extent[0]:.0f} x {extent[1]:.0f} mm wide and deep for {extent[2]:.0f} mm of height")
# Enclosing: every vertex of the spine lies inside the surface's ring nearest to its height.
ring_heights, ring_of_vertex = numpy.unique(points[:, 2], return_inverse=True)
rings = []
for k in range(len(ring_heights)):
    ring = points[ring_of_vertex == k].astype(numpy.float64)
    middle = ring[:, :2].mean(axis=0)
    angle = numpy.arctan2(ring[:, 1] - middle[1], ring[:, 0] - middle[0])
    order = numpy.argsort(angle)
    rings.append((middle, angle[order], numpy.hypot(*(ring[:, :2] - middle).T)[order]))
for name in VERTEBRAE + DISCS + ["FJ3393"] + GROUPS["psoas"] + GROUPS["pelvis"]:
    inner = geometry[name][0].astype(numpy.float64)
    nearest = numpy.abs(ring_heights[None, :] - inner[:, 2:3]).argmin(axis=1)
    outside = 0
    for k in numpy.unique(nearest):
        middle, angle, radius = rings[k]
        offsets = inner[nearest == k, :2] - middle
        limit = numpy.interp(numpy.arctan2(offsets[:, 1], offsets[:, 0]), angle, radius, period=2 * math.pi)
        outside += int((numpy.hypot(offsets[:, 0], offsets[:, 1]) >= limit - 5).sum())
    check(outside == 0, f"{name}: {outside} vertices outside the body surface or within 5 mm of it")

# --- Concepts, terms and coverage --------------------------------------------------------
mappings = {c["terminologyMapping"] for c in concepts.values()}
for wanted in ("exact", "synonym", "side", "muscle", "level", "number", "lumbarDisk", "digit", "lung", "spelling",
               "Exact"):
    check(wanted in mappings, f"no concept links by {wanted}")
sides = {c.get("sideID") for c in concepts.values()} - {None}
check({"TA2:7", "TA2:8"} <= sides and len(sides) >= 3, f"side ids {sides}")
for group in ("psoas", "piriformis", "arteries", "veins"):
    for name in GROUPS[group]:
        if name not in ("FJ1932", "FJ3659"):
            check(concepts[by_id[name]["conceptID"]].get("sideID") in ("TA2:7", "TA2:8"), f"{name} has no side")
for key in ("qualifier", "digitID", "contextID"):
    check(any(key in c for c in concepts.values()), f"no concept with {key}")
check(any(c.get("digitID") in terms for c in concepts.values()), "no digit term in the terminology")
check(any("taID" not in c for c in concepts.values()), "every concept has a taID")
check(any("taID" in c and c["taID"] not in terms for c in concepts.values()), "no concept with a missing term")
check(any(m["conceptID"] not in concepts for m in meshes), "every mesh's concept is in the catalogue")
check(any(m["russian"] == "" for m in meshes), "no mesh without a Russian name")
for concept in concepts.values():
    check(concept["meshIDs"] == [m["id"] for m in meshes if m["conceptID"] == concept["id"]],
          f"{concept['id']}: meshIDs")
linked = {i: c for i, c in concepts.items() if c.get("taID") in terms}
linked_meshes = [m for m in meshes if m["conceptID"] in linked]
methods = {}
for c in linked.values():
    methods[c["terminologyMapping"]] = methods.get(c["terminologyMapping"], 0) + 1
expected = {"version": terminology["version"], "conceptsLinked": len(linked), "meshesLinked": len(linked_meshes),
            "meshesLinkedWithSide": sum(1 for m in linked_meshes if linked[m["conceptID"]].get("sideID") in terms),
            "distinctPrimaryTerms": len({c["taID"] for c in linked.values()}), "primaryMethods": methods}
for key, value in expected.items():
    check(coverage[key] == value, f"coverage {key} is {coverage[key]}, counted {value}")
check(35 <= len(terms) <= 50, f"{len(terms)} terms")
check(terms.get("TA2:7", {}).get("latin") == "Dexter" and terms["TA2:7"]["english"] == "Right", "TA2:7")
check(terms.get("TA2:8", {}).get("latin") == "Sinister" and terms["TA2:8"]["english"] == "Left", "TA2:8")
check(sum(1 for t in terms.values() if t["latin_synonyms"] or t["english_synonyms"]) >= 20, "few synonyms")
check(any(re.search(r"[A-Z]{2}", t["english_synonyms"]) for t in terms.values()), "no capitals among synonyms")
cyrillic = re.compile("[а-яё]", re.IGNORECASE)
for mesh in meshes:
    check(mesh["russian"] == "" or cyrillic.search(mesh["russian"]), f"{mesh['id']}: Russian name")
check(by_id["FJ3217"]["russian"] == "Межпозвоночный диск L5–S1", "FJ3217's Russian name")
check(by_id["FJ3168"]["russian"] == "Пятый поясничный позвонок", "FJ3168's Russian name")

# --- Texts -------------------------------------------------------------------------------
for key in ("source", "coordinateSystem", "attribution"):
    check("синтетическ" in catalogue[key].lower(), f"{key} does not say it is synthetic")
check("synthetic" in catalogue["schema"], "the schema does not say it is synthetic")
check("синтетическ" in " ".join(catalogue["limitations"]).lower(), "the limitations do not say it is synthetic")
check(catalogue["licenseNotice"].startswith("https://"), "licenseNotice is not an https address")

# --- Landmarks in the teaching study -----------------------------------------------------


def hindmost(name):
    points = geometry[name][0]
    return points[int(numpy.argmax(points[:, 1]))].astype(numpy.float32).astype(numpy.float64)


landmarks = {"disc34": centre("FJ3215"), "disc45": centre("FJ3216"), "disc51": centre("FJ3217"),
             "posterior4": hindmost("FJ3165"), "posterior5": hindmost("FJ3168")}
relative = numpy.array([p - origin for p in landmarks.values()])
values = numpy.linalg.svd(relative - relative.mean(axis=0), compute_uv=False)
check(values[1] > 20, f"the landmarks lie near one line: singular values {values}")
check(relative[3, 1] > 30 and relative[4, 1] > 30, "the spinous tips are not behind the discs")
check(0 < relative[1, 2] < relative[0, 2], "the discs are not stacked upwards")
_, column, row, slice_index = study.DISC_ANCHORS[0]
anchor = numpy.array([study.lateral_mm(slice_index), study.FIRST_PIXEL_Y_MM + column * study.PIXEL_MM,
                      study.FIRST_PIXEL_Z_MM + row * study.PIXEL_MM])
for name, offset in zip(landmarks, relative):
    p = anchor + offset
    voxel = (p[0] / study.SLICE_STEP_MM + study.MIDLINE_SLICE, (p[1] - study.FIRST_PIXEL_Y_MM) / study.PIXEL_MM,
             (p[2] - study.FIRST_PIXEL_Z_MM) / study.PIXEL_MM)
    check(abs(offset[0]) < 20 and 5 <= voxel[0] <= 20, f"{name} at slice {voxel[0]:.1f}")
    check(20 <= voxel[1] <= study.COLUMNS - 21 and 20 <= voxel[2] <= study.ROWS - 21,
          f"{name} at column {voxel[1]:.1f}, row {voxel[2]:.1f}")

if "--print" in sys.argv:
    print("FJ3217 centre", origin.tolist())
    for name, offset in zip(landmarks, relative):
        print(name, offset.tolist())
    print("singular values", values.tolist())
    print("surface", lowest(["FJ2810"]), highest(["FJ2810"]))
    for group, members in GROUPS.items():
        print(group, [(n, round(lowest([n]), 1), round(highest([n]), 1)) for n in members])

report()
