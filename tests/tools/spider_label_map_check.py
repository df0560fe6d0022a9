#!/usr/bin/python3
"""Checks the label map of the teaching study generator.

    /usr/bin/python3 spider_label_map_check.py GENERATOR_FOLDER

Prints one line per failed check and exits with status 1 when any failed.
"""
import sys
import zlib

import numpy

sys.path.insert(0, sys.argv[1])
import make_spider_lesson as lesson  # noqa: E402

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


labels = lesson.label_map()
check(labels.dtype == numpy.uint8 and labels.shape == (26, 402, 448),
      f"label map of {labels.dtype} {labels.shape}, wanted uint8 (26, 402, 448)")

present = set(int(v) for v in numpy.unique(labels))
wanted = {0, 100} | set(range(1, 7)) | set(range(201, 207))
check(present == wanted, f"labels {sorted(present)}, wanted {sorted(wanted)}")

# The teaching anchors (disc, column, row, slice) carry their disc labels.
anchors = [(1, 225, 176, 14), (2, 215, 215, 14), (3, 194, 255, 11),
           (4, 194, 302, 10), (5, 205, 345, 12), (6, 214, 380, 14)]
for disc, x, y, z in anchors:
    found = int(labels[z, y, x])
    check(found == 200 + disc, f"anchor of disc {disc} at ({x}, {y}, {z}) carries {found}")

# Counted from below, rows growing towards the head: vertebra n, disc n, vertebra n + 1.
mean_rows = {}
for value in sorted(wanted - {0, 100}):
    mean_rows[value] = numpy.nonzero(labels == value)[1].mean()
order = []
for n in range(1, 7):
    order += [n, 200 + n]
rows = [mean_rows[v] for v in order]
check(all(a < b for a, b in zip(rows, rows[1:])),
      "labels not stacked vertebra 1, disc 1, vertebra 2, ... upwards: "
      + ", ".join(f"{v}@{r:.1f}" for v, r in zip(order, rows)))

# The canal lies behind (larger columns than) every disc and every vertebral body.
canal_columns = numpy.nonzero(labels == 100)[2]
for disc in range(1, 7):
    disc_columns = numpy.nonzero(labels == 200 + disc)[2]
    check(canal_columns.mean() > disc_columns.mean(), f"canal in front of disc {disc}")

# The edge slices, only partly covered by the image, hold no labels.
for k in (0, 1, 24, 25):
    check(not labels[k].any(), f"labels in edge slice {k}")

# The mask resource made from this map must stay a small raw DEFLATE stream.
compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
packed = compressor.compress(labels.tobytes()) + compressor.flush()
check(len(packed) <= 128_000, f"raw DEFLATE of the map is {len(packed)} bytes")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
