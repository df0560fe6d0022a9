#!/usr/bin/python3
"""Writes the table of LZFSE test streams of the decoder's tests.

    /usr/bin/python3 make_lzfse_streams.py --folder OUT

For every size (0, 1, 4 KiB, 1 MiB), content (random bytes from a fixed seed,
repetitive text with a little variation) and block kind (stored, lzvn, fse with a packed
header, fse-plain with a plain header, auto), OUT/<content>-<size>-<kind>.lzfse holds
the stream and OUT/<content>-<size>.raw what it decodes to. Deterministic.
"""
import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lzfse_pack import pack  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from tool_files import write_atomically  # noqa: E402

SIZES = {"0": 0, "1": 1, "4k": 4096, "1m": 1 << 20}
KINDS = ["stored", "lzvn", "fse", "fse-plain", "auto"]


def content(name, size):
    if name == "random":
        return random.Random(29).randbytes(size)
    generator = random.Random(5121)
    words = [b"L5-S1 ", b"disc ", b"nerve root ", b"lamina ", b"flavum ", b"dura "]
    out = bytearray()
    while len(out) < size:
        out += generator.choice(words)
        if generator.random() < 0.05:
            out.append(generator.randrange(256))
    return bytes(out[:size])


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--folder", required=True)
    options = parser.parse_args(arguments)
    os.makedirs(options.folder, exist_ok=True)
    for content_name in ("random", "repetitive"):
        for size_name, size in SIZES.items():
            data = content(content_name, size)
            base = os.path.join(options.folder, f"{content_name}-{size_name}")
            write_atomically(base + ".raw", data)
            for kind in KINDS:
                write_atomically(f"{base}-{kind}.lzfse", pack(data, kind))


if __name__ == "__main__":
    main(sys.argv[1:])
