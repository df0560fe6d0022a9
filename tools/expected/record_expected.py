#!/usr/bin/python3
"""Records the expected decoded pixels of the real-file table test, ONCE, with decoders
that share no code with ours (our codec reads through GDCM):

    uncompressed, deflate, big endian, RLE   pydicom + numpy (pydicom's own handlers)
    JPEG (baseline, extended, lossless)      dcmtk's dcmdjpeg; 8-bit baseline is also
                                             decoded with Pillow (libjpeg-turbo) and any
                                             difference is printed as a WARNING line
    JPEG-LS                                  dcmtk's dcmdjpls
    JPEG 2000                                OpenJPEG's opj_decompress (libopenjp2-tools);
                                             note: GDCM links the same libopenjp2

    /usr/bin/python3 record_expected.py [--fixtures FOLDER]

Prints one C++ table row per case. The samples are put in the layout of our decoder:
all frames, rows top to bottom, columns left to right, components interleaved, not
rescaled; PALETTE COLOR looked up (raw table values); YBR_FULL and YBR_FULL_422 turned
into RGB with the inverse of the PS3.3 C.7.6.3.1.2 matrix, rounded and clamped; one bit
per pixel gives 0 or 1. The digest is the SHA-256 of those samples as little-endian
float32. With --fixtures, the lossy cases also get a reference file of every k-th sample
(at most 1,024 float32 values) for a comparison within a tolerance.
"""
import hashlib
import os
import subprocess
import sys
import tempfile
import warnings

import numpy
import pydicom
from pydicom.encaps import generate_pixel_data_frame
from pydicom.pixel_data_handlers.util import apply_color_lut

warnings.simplefilter("ignore")

TEST_FILES = os.path.join(os.path.dirname(pydicom.data.__file__), "test_files")
TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFERENCE_SAMPLES = 1024

# pydicom reads the elements before the cut; GDCM refuses a file cut inside an element,
# which is as right, so metadata reading is expected to fail there.
DOCUMENT_FAILURES = {"rtplan_truncated.dcm": "Not a readable DICOM file"}

NOT_IMAGE = "Не удалось декодировать снимок: Not a supported DICOM image"
TRUNCATED = "Не удалось декодировать снимок: Truncated pixel buffer"

# (file, decoder, expected failure of DICOMDecoded::read or None, tolerance or None, note)
# "made:" files come from tools/test-images/make_test_images.py.
CASES = [
    ("MR_small_implicit.dcm", "pydicom", None, None, "implicit VR little endian"),
    ("MR_small.dcm", "pydicom", None, None, "explicit VR little endian, signed 16-bit"),
    ("CT_small.dcm", "pydicom", None, None, "explicit VR little endian CT"),
    ("MR_small_padded.dcm", "pydicom", None, None, "trailing padding after the pixels"),
    ("MR_small_bigendian.dcm", "pydicom", None, None, "explicit VR big endian"),
    ("ExplVR_BigEnd.dcm", "pydicom", None, None, "big endian RGB, planar configuration 1"),
    ("rtdose.dcm", "pydicom", None, None, "implicit, 32-bit, 15 frames"),
    ("rtdose_expb.dcm", "pydicom", None, None, "big endian, 32-bit, 15 frames"),
    ("image_dfl.dcm", "pydicom", None, None, "deflated explicit VR little endian"),
    ("SC_rgb_small_odd.dcm", "pydicom", None, None, "RGB 3 x 3, odd length"),
    ("SC_ybr_full_422_uncompressed.dcm", "pydicom", None, None, "uncompressed YBR_FULL_422"),
    ("MR_small_RLE.dcm", "pydicom", None, None, "RLE grey"),
    ("SC_rgb_rle_2frame.dcm", "pydicom", None, None, "RLE RGB, 2 frames"),
    ("SC_rgb_rle_16bit.dcm", "pydicom", None, None, "RLE RGB 16-bit"),
    ("SC_rgb_rle_16bit_2frame.dcm", "pydicom", None, None, "RLE RGB 16-bit, 2 frames"),
    ("SC_rgb_rle_32bit.dcm", "pydicom", None, None, "RLE RGB 32-bit"),
    ("SC_rgb_rle_32bit_2frame.dcm", "pydicom", None, None, "RLE RGB 32-bit, 2 frames"),
    ("rtdose_rle.dcm", "pydicom", None, None, "RLE 32-bit, 15 frames"),
    ("SC_rgb_jpeg_dcmtk.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL"),
    ("SC_rgb_dcmtk_+eb+cy+s4.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL 4:4:4"),
    ("SC_rgb_dcmtk_+eb+cy+n2.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL, 4:2:2 sampled"),
    ("SC_rgb_dcmtk_+eb+cy+s2.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL_422"),
    ("SC_rgb_dcmtk_+eb+cy+np.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL_422, 4:1:1 sampled"),
    ("SC_rgb_small_odd_jpeg.dcm", "dcmdjpeg", None, None, "JPEG baseline YBR_FULL 3 x 3"),
    ("SC_rgb_dcmtk_+eb+cr.dcm", "dcmdjpeg", None, None, "JPEG baseline coded in RGB"),
    # Coded in RGB with neither JFIF nor APP14 marker and component ids 0, 1, 2: libjpeg's
    # guess (YCbCr) turns the near-white slide background magenta, so it is decoded
    # without any colour transform, as the file's README describes it.
    ("SC_jpeg_no_color_transform.dcm", "dcmdjpeg-raw", None, None, "JPEG baseline RGB, no APP14"),
    ("SC_jpeg_no_color_transform_2.dcm", "dcmdjpeg", None, None, "JPEG baseline RGB with APP14"),
    # Labelled RGB but coded in YCbCr (component ids 1, 2, 3, no JFIF or APP14 marker):
    # the label is followed, so it is decoded without any colour transform, as dcmtk
    # does by default for an RGB label.
    ("SC_rgb_jpeg_lossy_gdcm.dcm", "dcmdjpeg-raw", None, None, "JPEG baseline RGB label, YCbCr coded"),
    ("SC_rgb_jpeg_gdcm.dcm", "dcmdjpeg", None, None, "JPEG lossless RGB"),
    ("JPGExtended.dcm", "dcmdjpeg", None, None, "JPEG extended 12-bit"),
    ("made:jpeg_lossless_ct.dcm", "dcmdjpeg", None, None, "JPEG lossless SV1, signed 16-bit"),
    ("made:jpeg_lossless_mono1.dcm", "dcmdjpeg", None, None, "JPEG lossless MONOCHROME1"),
    ("MR_small_jpeg_ls_lossless.dcm", "dcmdjpls", None, None, "JPEG-LS lossless"),
    ("made:jpeg_ls_near.dcm", "dcmdjpls", None, None, "JPEG-LS near-lossless"),
    ("MR_small_jp2klossless.dcm", "opj", None, None, "JPEG 2000 lossless"),
    ("JPEG2000.dcm", "opj", None, None, "JPEG 2000"),
    ("GDCMJ2K_TextGBR.dcm", "opj", None, None, "JPEG 2000 YBR_RCT (JP2 header inside)"),
    ("SC_rgb_gdcm_KY.dcm", "opj", None, None, "JPEG 2000 RGB"),
    ("made:j2k_ybr_ict.dcm", "opj", None, None, "JPEG 2000 YBR_ICT, irreversible"),
    ("693_J2KI.dcm", "opj", None, None, "JPEG 2000, Bits Stored 14"),
    ("J2K_pixelrep_mismatch.dcm", "opj", None, None, "JPEG 2000 unsigned, Pixel Representation 1"),
    # The palette's 16-bit entries are compared on the 8-bit scale of the displayed
    # image (entry / 257) within 1.
    ("made:palette_color.dcm", "palette8", None, 1, "PALETTE COLOR, 16-bit tables"),
    ("made:monochrome1.dcm", "pydicom", None, None, "MONOCHROME1"),
    ("made:enhanced_mr.dcm", "pydicom", None, None, "Enhanced MR, 3 frames"),
    ("liver_1frame.dcm", "pydicom", None, None, "SEG, 1 bit per pixel"),
    ("liver_expb_1frame.dcm", "pydicom", None, None, "SEG, 1 bit per pixel, big endian"),
    ("made:seg_bits.dcm", "pydicom", None, None, "SEG, 1 bit, frames not byte aligned"),
    ("MR_truncated.dcm", "pydicom", TRUNCATED, None, "pixel data 62 bytes short"),
    ("rtplan_truncated.dcm", "pydicom", NOT_IMAGE, None, "RT plan cut short"),
    ("rtplan.dcm", "pydicom", NOT_IMAGE, None, "RT plan"),
    ("rtstruct.dcm", "pydicom", NOT_IMAGE, None, "RT structure set"),
    ("reportsi.dcm", "pydicom", NOT_IMAGE, None, "SR"),
    ("test-SR.dcm", "pydicom", NOT_IMAGE, None, "SR"),
    ("waveform_ecg.dcm", "pydicom", NOT_IMAGE, None, "ECG waveform"),
]


def source_path(name, made):
    if name.startswith("made:"):
        return os.path.join(made, name[5:])
    return os.path.join(TEST_FILES, name)


def ybr_to_rgb(array, maximum):
    forward = numpy.array([[0.2990, 0.5870, 0.1140],
                           [-0.1687, -0.3313, 0.5000],
                           [0.5000, -0.4187, -0.0813]])
    half = (maximum + 1) / 2
    centred = array.astype(numpy.float64) - numpy.array([0, half, half])
    rgb = centred @ numpy.linalg.inv(forward).T
    return numpy.clip(numpy.floor(rgb + 0.5), 0, maximum)


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def decompressed(path, decoder, photometric, work):
    """A pydicom data set whose Pixel Data is uncompressed."""
    if decoder in ("pydicom", "palette8"):
        return pydicom.dcmread(path)
    out = os.path.join(work, "decoded.dcm")
    if decoder == "dcmdjpeg":
        colour = "+cn" if photometric.startswith("YBR") else "+cg"
        run("dcmdjpeg", colour, path, out)
    elif decoder == "dcmdjpeg-raw":
        colour = "+cn"
        run("dcmdjpeg", colour, path, out)
    elif decoder == "dcmdjpls":
        run("dcmdjpls", path, out)
    return pydicom.dcmread(out)


def opj_frames(path, work):
    """Every frame through opj_decompress, as (frames, rows, columns, components)."""
    ds = pydicom.dcmread(path)
    frames = int(ds.get("NumberOfFrames", 1) or 1)
    result = []
    for index, stream in enumerate(generate_pixel_data_frame(ds.PixelData, frames)):
        is_jp2 = stream[4:8] == b"jP  "
        name = os.path.join(work, f"frame{index}" + (".jp2" if is_jp2 else ".j2k"))
        with open(name, "wb") as handle:
            handle.write(stream)
        siz = stream.find(b"\xff\x51")
        components = int.from_bytes(stream[siz + 38:siz + 40], "big")
        depths = [stream[siz + 40 + 3 * c] for c in range(components)]
        raw = os.path.join(work, f"frame{index}.rawl")
        run("opj_decompress", "-i", name, "-o", raw)
        data = open(raw, "rb").read()
        planes, offset = [], 0
        for depth in depths:
            signed, precision = depth & 0x80, (depth & 0x7F) + 1
            size = 1 if precision <= 8 else 2
            kind = ("<i" if signed else "<u") + str(size)
            count = ds.Rows * ds.Columns
            planes.append(numpy.frombuffer(data, kind, count, offset).astype(numpy.int64))
            offset += count * size
        result.append(numpy.stack(planes, axis=-1).reshape(ds.Rows, ds.Columns, components))
    return ds, numpy.stack(result)


def our_layout(path, decoder, work):
    """The expected samples (float32 numpy array in our order) and the stored header."""
    stored = pydicom.dcmread(path)
    photometric = str(stored.PhotometricInterpretation)
    bits_stored = int(stored.BitsStored)
    if decoder == "opj":
        ds, array = opj_frames(path, work)
        if int(stored.PixelRepresentation) == 1 and array.min() >= 0:
            # Unsigned JPEG 2000 data under Pixel Representation 1: the stored bits are
            # two's complement of Bits Stored width (pydicom corrects the same way).
            sign = 1 << (bits_stored - 1)
            array = numpy.where(array >= sign, array - (1 << bits_stored), array)
    else:
        ds = decompressed(path, decoder, photometric, work)
        array = ds.pixel_array.astype(numpy.float64)
        if photometric == "PALETTE COLOR":
            array = apply_color_lut(ds.pixel_array, ds).astype(numpy.float64)
            if decoder == "palette8":
                array = array / 257
    if photometric in ("YBR_FULL", "YBR_FULL_422"):
        array = ybr_to_rgb(array, (1 << bits_stored) - 1)
    return array.astype("<f4").reshape(-1), stored


def pillow_baseline(path):
    """8-bit baseline JPEG through Pillow (libjpeg-turbo), as a second opinion."""
    import io
    from PIL import Image
    ds = pydicom.dcmread(path)
    frame = next(generate_pixel_data_frame(ds.PixelData))
    image = Image.open(io.BytesIO(frame))
    if str(ds.PhotometricInterpretation).startswith("YBR"):
        image.draft("YCbCr", image.size)
        array = ybr_to_rgb(numpy.asarray(image).astype(numpy.int64), 255)
    else:
        array = numpy.asarray(image.convert("RGB") if ds.SamplesPerPixel == 3 else image)
    return array.astype("<f4").reshape(-1)


def reference(samples):
    step = max(1, -(-samples.size // REFERENCE_SAMPLES))
    return samples[::step], step


def cpp_string(text):
    return "nullptr" if text is None else '"' + text + '"'


def main():
    fixtures = sys.argv[sys.argv.index("--fixtures") + 1] if "--fixtures" in sys.argv else None
    with tempfile.TemporaryDirectory() as made:
        run("/usr/bin/python3", os.path.join(TOOLS, "test-images", "make_test_images.py"), made)
        for name, decoder, failure, tolerance, note in CASES:
            path = source_path(name, made)
            with tempfile.TemporaryDirectory() as work:
                try:
                    samples, stored = our_layout(path, decoder, work)
                    problem = None
                except Exception as error:  # the independent decoder refused the file
                    samples, problem = None, f"{type(error).__name__}: {error}"
            try:
                pydicom.dcmread(path, force=True)
                document_failure = None
            except Exception:
                document_failure = "Not a readable DICOM file"
            document_failure = DOCUMENT_FAILURES.get(name, document_failure)
            if failure is not None:
                if problem is None:
                    print(f"// WARNING: {name}: the independent decoder decoded it")
                print(f'    {{"{name}", 0, 0, 0, 0, "", "", {cpp_string(failure)}, '
                      f'{cpp_string(document_failure)}, nullptr, 0}},  // {note}; '
                      f'independent: {problem}')
                continue
            if problem is not None:
                print(f"// WARNING: {name}: independent decoder failed: {problem}")
                continue
            frames = int(stored.get("NumberOfFrames", 1) or 1)
            rows, columns = int(stored.Rows), int(stored.Columns)
            components = samples.size // (rows * columns * frames)
            digest = hashlib.sha256(samples.tobytes()).hexdigest()
            if decoder == "dcmdjpeg" and int(stored.BitsStored) == 8 and \
                    str(stored.file_meta.TransferSyntaxUID) == "1.2.840.10008.1.2.4.50":
                second = pillow_baseline(path)
                if not numpy.array_equal(second, samples):
                    print(f"// WARNING: {name}: Pillow differs by up to "
                          f"{numpy.abs(second - samples).max()}")
            fixture = "nullptr"
            if tolerance is not None and fixtures:
                values, step = reference(samples)
                fixture_name = "real_files/" + os.path.basename(name[5:] if ":" in name
                                                                 else name) + ".f32"
                os.makedirs(os.path.join(fixtures, "real_files"), exist_ok=True)
                with open(os.path.join(fixtures, fixture_name), "wb") as handle:
                    handle.write(numpy.uint32(step).astype("<u4").tobytes())
                    handle.write(values.tobytes())
                fixture = f'"{fixture_name}"'
                digest = ""  # compared within the tolerance instead
            print(f'    {{"{name}", {columns}, {rows}, {frames}, {components}, '
                  f'"{str(stored.PhotometricInterpretation)}", "{digest}", nullptr, '
                  f'{cpp_string(document_failure)}, {fixture}, {tolerance or 0}}},  // {note}')


if __name__ == "__main__":
    main()
