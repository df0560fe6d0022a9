/*
 * Writes a ZIP archive of generated CT slices by handing a Python script, held here as a string,
 * to the interpreter with the shape as its arguments. At most eight worker processes build and
 * deflate the entries, while the parent alone writes to the archive. Results come back through
 * imap in entry order, whichever worker finishes first, so the archive's order is stable. The
 * parent notes each entry's offset before writing it, and adds the central directory and the end
 * record once all entries are out.
 */
#include "support/dicom_like_zip.h"

#include <stdexcept>
#include <string>

#include "support/tool_timer.h"

namespace varnholt {

namespace {

// Python's zipfile compresses one entry after another (some 3 minutes for 3 GB); this
// writes the same archive format itself so that the entries can be deflated on
// several cores. Each entry is a Part 10 file (explicit VR little endian CT slice);
// the pixel data cycles through 64 noise patterns, the rest differs per entry.
constexpr const char* kScript = R"PY(
import multiprocessing, os, struct, sys, zlib
import numpy as np

archive, count, rows, columns = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])

def element(group, number, vr, value):
    if len(value) % 2:
        value += b'\0' if vr == b'UI' else b' '
    if vr in (b'OB', b'OW'):
        return struct.pack('<HH2sHI', group, number, vr, 0, len(value)) + value
    return struct.pack('<HH2sH', group, number, vr, len(value)) + value

def pixels(seed):
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:rows, 0:columns]
    body = np.hypot((y - rows / 2) / rows, (x - columns / 2) / columns) < 0.45
    disc = np.hypot((y - rows * 0.55) / rows, (x - columns * (0.3 + seed / 160)) / columns) < 0.1
    values = np.where(body, 1064, 0) + np.where(disc, 700, 0)
    values = values + rng.normal(0, 12, (rows, columns)) * body
    return np.clip(values, 0, 4095).astype('<u2').tobytes()

def us(value):
    return struct.pack('<H', value)

def entry(i):
    sop = b'1.2.826.0.1.3680043.10.900.3.%d' % (i + 1)
    meta = (element(2, 1, b'OB', b'\0\1') + element(2, 2, b'UI', b'1.2.840.10008.5.1.4.1.1.2')
            + element(2, 3, b'UI', sop) + element(2, 0x10, b'UI', b'1.2.840.10008.1.2.1'))
    data = (b'\0' * 128 + b'DICM' + element(2, 0, b'UL', struct.pack('<I', len(meta))) + meta
            + element(8, 0x16, b'UI', b'1.2.840.10008.5.1.4.1.1.2') + element(8, 0x18, b'UI', sop)
            + element(8, 0x60, b'CS', b'CT') + element(0x10, 0x10, b'PN', b'Bench^Archive')
            + element(0x20, 0xd, b'UI', b'1.2.826.0.1.3680043.10.900.3')
            + element(0x20, 0xe, b'UI', b'1.2.826.0.1.3680043.10.900.3.%d' % (i // 1000))
            + element(0x20, 0x13, b'IS', b'%d' % (i + 1))
            + element(0x28, 2, b'US', us(1)) + element(0x28, 4, b'CS', b'MONOCHROME2')
            + element(0x28, 0x10, b'US', us(rows)) + element(0x28, 0x11, b'US', us(columns))
            + element(0x28, 0x100, b'US', us(16)) + element(0x28, 0x101, b'US', us(12))
            + element(0x28, 0x102, b'US', us(11)) + element(0x28, 0x103, b'US', us(0))
            + element(0x7fe0, 0x10, b'OW', patterns[i % len(patterns)]))
    packer = zlib.compressobj(6, zlib.DEFLATED, -15)
    packed = packer.compress(data) + packer.flush()
    name = b'series-%02d/image-%05d.dcm' % (i // 1000, i + 1)
    return name, zlib.crc32(data), len(data), packed

patterns = [pixels(seed) for seed in range(64)]

if __name__ == '__main__':
    directory = []
    dos_date = (0 << 9) | (1 << 5) | 1  # 1980-01-01
    with open(archive, 'wb') as out, multiprocessing.Pool(min(8, os.cpu_count() or 1)) as pool:
        for name, crc, size, packed in pool.imap(entry, range(count), chunksize=64):
            offset = out.tell()
            out.write(struct.pack('<IHHHHHIIIHH', 0x04034B50, 20, 0, 8, 0, dos_date, crc,
                                  len(packed), size, len(name), 0) + name)
            out.write(packed)
            directory.append(struct.pack('<IHHHHHHIIIHHHHHII', 0x02014B50, 0x0314, 20, 0, 8, 0,
                                         dos_date, crc, len(packed), size, len(name), 0, 0, 0, 0,
                                         0o100644 << 16, offset) + name)
        start = out.tell()
        out.write(b''.join(directory))
        if out.tell() > 0xFFFFFFFF or count > 0xFFFF:
            sys.exit('the archive needs ZIP64, which this writer does not write')
        out.write(struct.pack('<IHHHHIIH', 0x06054B50, 0, 0, count, count, out.tell() - start, start, 0))
)PY";

}  // namespace

// Each entry is deflated whole before its header is written, so the header can already carry the
// checksum and both sizes. Index 1000, for example, becomes series-01/image-01001.dcm and takes
// pixel pattern 1000 % 64 = 40. Rows and columns are stored as 16-bit values and must not exceed
// 65,535. The entry limit of 65,535 is checked only after the entries are written, so a failed run
// can leave an incomplete file at the path.
void writeDICOMLikeZip(const std::filesystem::path& archive, const DICOMLikeZip& shape) {
    // With -c, Python puts "-c" in sys.argv[0], so the archive path is argv[1]; the order here
    // must match the script's unpacking of archive, count, rows and columns.
    const int status = runTool({"/usr/bin/python3", "-c", kScript, archive.string(), std::to_string(shape.entries),
                                std::to_string(shape.rows), std::to_string(shape.columns)});
    // A missing numpy, an unwritable path and an exceeded ZIP limit all end the script with a
    // non-zero status.
    if (status != 0)
        throw std::runtime_error("/usr/bin/python3 could not write " + archive.string() + " (status " +
                                 std::to_string(status) + ")");
}

}  // namespace varnholt
