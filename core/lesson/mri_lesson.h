#pragma once
// The lesson file "mri-lesson.json": one open teaching case and its packed volumes, one
// per MRI sequence. Every key is required; keys not listed are ignored. Only `volumes`
// and, in each volume, `sequence`, `resource` and the two digests are used; the rest is
// read so that a file without them is refused as the platform's decoder refuses it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

struct OpenMRILessonVolume {
    std::string sequence;  ///< matched exactly, e.g. "T1", "T2"
    std::string resource;  ///< name of the packed volume, extension "corvassevolume"
    std::string sourceSHA256;
    std::string niftiSHA256;   ///< of the NIfTI bytes after decompression, lower-case hex
    std::string packedSHA256;  ///< of the packed file, lower-case hex
    std::int64_t packedBytes = 0;
    std::vector<std::int64_t> dimensions;
    std::vector<double> spacing;
    friend bool operator==(const OpenMRILessonVolume&, const OpenMRILessonVolume&) = default;
};

struct OpenMRILesson {
    std::string id, title, sourceURL, doi, paper, license, attribution, finding;
    bool clinicalIndicationVerified = false;
    bool vertebralNumberingVerified = false;
    bool patientSpecificToUser = false;
    std::vector<OpenMRILessonVolume> volumes;
    friend bool operator==(const OpenMRILesson&, const OpenMRILesson&) = default;
};

/// The lesson in `json`. Throws LessonError: kDataMalformed for text that is not JSON or
/// a value of the wrong type, kDataMissing for a missing key.
OpenMRILesson decodeMRILesson(std::string_view json);

/// The first volume of `sequence` (compared exactly); LessonError kNoSuchFile when none.
const OpenMRILessonVolume& lessonVolume(const OpenMRILesson& lesson, std::string_view sequence);

}  // namespace varnholt
