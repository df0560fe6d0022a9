// The codec bridge: the only door to GDCM.
//
// dcb_open reads one DICOM file and returns an opaque handle holding the metadata
// JSON text ({"tags":{…},"frames":[…],"references":[…]}, keys are eight lower-case
// hex digits, values base64) and, when asked, every frame decoded (frames, rows top to
// bottom, columns left to right, components interleaved): grey 16-bit integer samples
// as those words, all others as 32-bit floats; every accessor but dcb_sample_data gives
// them as floats. dcb_extract_zip_entry inflates one ZIP entry into a file and checks
// its size and CRC-32.
//
// The GDCM work runs in worker processes (varnholt-dicom-worker), each started on
// first use and restarted after it dies, because GDCM aborts the process on some
// damaged files. A file that kills its worker, asks for more memory than the largest
// image needs or keeps it busy past a generous deadline fails like any unreadable file.
// Each worker serves one dcb_open at a time; opens on several threads run on a small
// pool of workers at once, which share one memory budget: a decode that needs more than
// its share runs once more on its own with the whole budget.
#ifndef VARNHOLT_DICOM_CODEC_H
#define VARNHOLT_DICOM_CODEC_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct dcb_document dcb_document;

/// Opens one file. decode == 0 reads the metadata only; any other value also decodes
/// the pixels. On failure returns NULL and writes the message into error (at most
/// capacity − 1 bytes, NUL-terminated; nothing when error is NULL or capacity is 0).
dcb_document* dcb_open(const char* path, int decode, char* error, size_t capacity);

/// How the samples lie in the buffer dcb_sample_data gives.
enum {
    DCB_SAMPLES_FLOAT32 = 0,
    DCB_SAMPLES_UINT16 = 1,
    DCB_SAMPLES_INT16 = 2,
};

const char* dcb_metadata(const dcb_document* document);
/// Every sample as a float, readable until dcb_close: float samples are mapped on the
/// first call, words converted into a buffer of the handle on the first call.
const float* dcb_samples(const dcb_document* document);
size_t dcb_sample_count(const dcb_document* document);
/// One of DCB_SAMPLES_*: how the samples are stored; DCB_SAMPLES_FLOAT32 without samples.
int dcb_sample_encoding(const dcb_document* document);
/// The samples as stored (see dcb_sample_encoding), mapped on the first call and
/// readable until dcb_close; NULL without samples or when the mapping fails.
const void* dcb_sample_data(const dcb_document* document);
/// Writes the first min(count, dcb_sample_count) samples to out as floats, for a caller
/// that keeps its own copy; returns how many were written (0 on failure).
size_t dcb_copy_samples(const dcb_document* document, float* out, size_t count);
int dcb_components(const dcb_document* document);
float dcb_color_maximum(const dcb_document* document);
void dcb_close(dcb_document* document);

/// The GDCM version linked into the worker, followed by " / Ombrisk DICOMCodec 1".
const char* dcb_version(void);

/// Inflates one entry (method 0 stored or 8 deflate) into output_path.
/// Status: 0 written and verified; 1 unknown method; 2 archive or output unusable;
/// 3 inflate init failed; 4 archive ended early; 5 data larger than declared;
/// 6 stream ended before the compressed data; 7 corrupt deflate data;
/// 8 writing the output failed; 9 size, CRC-32 or end of stream did not check out.
int dcb_extract_zip_entry(const char* archive_path, uint64_t data_offset, uint64_t compressed_size,
                          uint64_t uncompressed_size, int method, uint32_t expected_crc32, const char* output_path);

#ifdef __cplusplus
}
#endif

#endif
