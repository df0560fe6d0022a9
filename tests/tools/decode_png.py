"""Decodes an 8-bit RGBA PNG written by dicom-probe, checking what a viewer checks.

Usage: decode_png.py IN.png OUT.rgba
Checks the signature, every chunk's CRC-32, the IHDR fields, the chunk order
(IHDR first, IDAT, IEND last) and each scanline's filter type (0), then writes the
raw RGBA bytes to OUT and prints "WIDTH HEIGHT". Exits 1 with a message otherwise.
"""
import struct
import sys
import zlib


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def main():
    data = open(sys.argv[1], "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("bad signature")
    position, chunks = 8, []
    while position < len(data):
        if position + 12 > len(data):
            fail("chunk header cut short")
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if len(body) != length:
            fail("chunk body cut short")
        (crc,) = struct.unpack(">I", data[position + 8 + length:position + 12 + length])
        if crc != zlib.crc32(kind + body):
            fail("bad CRC in " + kind.decode("latin-1"))
        chunks.append((kind, body))
        position += 12 + length
    kinds = [kind for kind, _ in chunks]
    if kinds[0] != b"IHDR" or kinds[-1] != b"IEND" or b"IDAT" not in kinds:
        fail("bad chunk order " + repr(kinds))
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(
        ">IIBBBBB", chunks[0][1])
    if (depth, colour, compression, filtering, interlace) != (8, 6, 0, 0, 0):
        fail("not 8-bit RGBA without interlace")
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * 4 + 1
    if len(raw) != stride * height:
        fail("image data of %d bytes for %d x %d" % (len(raw), width, height))
    rows = []
    for y in range(height):
        line = raw[y * stride:(y + 1) * stride]
        if line[0] != 0:
            fail("filter type %d in row %d" % (line[0], y))
        rows.append(line[1:])
    open(sys.argv[2], "wb").write(b"".join(rows))
    print(width, height)


main()
