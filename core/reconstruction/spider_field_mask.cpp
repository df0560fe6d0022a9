/*
 * Recognises one known volume and gives back its label mask, a name for each label and the graded
 * disc findings. load goes from the cheap test to the costly ones: the shape is compared first,
 * then the volume's signature, and a mismatch in either gives an empty result. Once the signature
 * matches, failures change meaning: a resource that cannot be read, inflated or matched to its
 * digest throws. The digest is checked before the grading table is laid over the mask, because
 * each table row is in turn compared with a mask voxel.
 */
#include "reconstruction/spider_field_mask.h"

#include <zlib.h>

#include <array>
#include <climits>

#include "dicom/dicom_error.h"
#include "support/cancelled.h"
#include "support/sha256_digest.h"
#include "support/small_file_read.h"
#include "volume/volume_signature.h"

namespace varnholt {

namespace {

constexpr int kLabelledVertebrae = 6;
constexpr std::uint8_t kCanalLabel = 100;
constexpr std::uint8_t kDiscLabelBase = 200;

// The dataset's grading keys, in the order of the grades in a table row.
enum Key { kModic, kUpEndplate, kLowEndplate, kSpondylolisthesis, kHerniation, kNarrowing, kBulging, kPfirrmann };
constexpr std::array<const char*, 8> kKeyNames = {
    "Modic",           "UP endplate",    "LOW endplate", "Spondylolisthesis",
    "Disc herniation", "Disc narrowing", "Disc bulging", "Pfirrman grade"};
// Indexed by Key, like the names above. "Modic II" can be fixed text because the non-zero Modic
// grades in the table are all 2; the Pfirrmann title ends open and gets its numeral in
// discObservations.
constexpr std::array<const char*, 8> kKeyTitles = {"Изменения Modic II",
                                                   "Изменение верхней замыкательной пластинки",
                                                   "Изменение нижней замыкательной пластинки",
                                                   "Спондилолистез",
                                                   "Грыжа диска",
                                                   "Снижение высоты диска",
                                                   "Выбухание диска",
                                                   "Дегенерация по Pfirrmann · "};
// The order in which a disc's observations are listed.
constexpr std::array<Key, 8> kObservationOrder = {kHerniation, kBulging,    kNarrowing,   kPfirrmann,
                                                  kModic,      kUpEndplate, kLowEndplate, kSpondylolisthesis};

struct DiscGrading {
    std::uint8_t disc;
    int x, y, z;  // column, row and slice of the anchor voxel
    std::array<int, 8> grades;
};

constexpr std::array<DiscGrading, 6> kGradings = {{
    {1, 225, 176, 14, {2, 1, 1, 0, 1, 1, 1, 5}},
    {2, 215, 215, 14, {2, 1, 1, 1, 1, 1, 1, 5}},
    {3, 194, 255, 11, {2, 1, 1, 1, 0, 1, 1, 4}},
    {4, 194, 302, 10, {2, 1, 1, 1, 0, 1, 1, 4}},
    {5, 205, 345, 12, {0, 0, 1, 0, 0, 1, 1, 5}},
    {6, 214, 380, 14, {0, 1, 1, 0, 0, 0, 1, 4}},
}};

[[noreturn]] void damaged() { throw DICOMError(SPIDERFieldMask::kDamagedMessage); }

// The value count is compared as well as the dimensions, so that a mask of kVoxels labels pairs
// one to one with the volume's values.
bool isTeachingShape(const DICOMVolume& volume) {
    return volume.dimensions == SPIDERFieldMask::kDimensions && volume.values &&
           volume.values->size() == SPIDERFieldMask::kVoxels;
}

// Raw DEFLATE (no zlib or gzip wrapper) that must inflate to exactly one label per voxel.
std::vector<std::uint8_t> inflateMask(std::vector<std::uint8_t>& packed) {
    std::vector<std::uint8_t> mask(SPIDERFieldMask::kVoxels + 1);  // a spare byte shows a longer stream
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) damaged();
    stream.next_in = packed.data();
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = mask.data();
    stream.avail_out = static_cast<uInt>(mask.size());
    // Z_FINISH asks for the whole stream in this one call, so a truncated stream, or one too long
    // for the buffer, does not return Z_STREAM_END. The decoder's state is released before the
    // result is judged, because damaged() throws.
    const int status = inflate(&stream, Z_FINISH);
    const std::size_t produced = mask.size() - stream.avail_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != SPIDERFieldMask::kVoxels) damaged();
    mask.resize(produced);
    return mask;
}

// Vertebrae take labels 1 to 6 and the discs 201 to 206, so with the canal's 100 the three groups
// cannot collide.
std::map<std::uint8_t, std::string> labelNames() {
    std::map<std::uint8_t, std::string> labels{{kCanalLabel, "Позвоночный канал"}};
    for (int n = 1; n <= kLabelledVertebrae; ++n) {
        labels[static_cast<std::uint8_t>(n)] = "Позвонок № " + std::to_string(n) + " снизу";
        labels[static_cast<std::uint8_t>(kDiscLabelBase + n)] = "Межпозвонковый диск № " + std::to_string(n) + " снизу";
    }
    return labels;
}

std::vector<SPIDERFieldMask::Observation> discObservations(const std::vector<std::uint8_t>& mask,
                                                           const DICOMVolume& volume) {
    const int columns = SPIDERFieldMask::kDimensions[0], rows = SPIDERFieldMask::kDimensions[1];
    std::vector<SPIDERFieldMask::Observation> result;
    for (const DiscGrading& row : kGradings) {
        // Columns run fastest, then rows, then slices: disc 1 at (225, 176, 14) gives (14 · 402 +
        // 176) · 448 + 225 = 2600417, where the mask must hold 201.
        const std::size_t index = (static_cast<std::size_t>(row.z) * rows + row.y) * columns + row.x;
        if (mask[index] != kDiscLabelBase + row.disc) damaged();
        const DICOMVector anchor = volume.origin + volume.xStep * row.x + volume.yStep * row.y + volume.zStep * row.z;
        for (Key key : kObservationOrder) {
            const int grade = row.grades[key];
            // A zero grade yields no entry: disc 5 with {0, 0, 1, 0, 0, 1, 1, 5} lists bulging,
            // narrowing, Pfirrmann and the lower endplate, in that order.
            if (grade <= 0) continue;
            std::string title = kKeyTitles[key];
            // The table holds Pfirrmann grades 4 and 5 alone; a row with another grade would need
            // its own numeral here.
            if (key == kPfirrmann) title += grade == 5 ? "V" : "IV";
            result.push_back({row.disc, kKeyNames[key], grade, std::move(title), anchor});
        }
    }
    return result;
}

}  // namespace

std::optional<SPIDERFieldMask> SPIDERFieldMask::load(const DICOMVolume& volume,
                                                     const std::optional<std::filesystem::path>& resource,
                                                     const Digests& digests, std::stop_token stop) {
    if (!isTeachingShape(volume)) return std::nullopt;
    throwIfStopped(stop);
    if (!digests.volumeSignatures.contains(volumeSignature(volume, stop))) return std::nullopt;
    throwIfStopped(stop);

    if (!resource) damaged();
    std::optional<std::vector<std::uint8_t>> packed = readSmallFile(*resource, 1, kMaximumResourceBytes);
    if (!packed) damaged();
    SPIDERFieldMask result;
    result.mask = inflateMask(*packed);
    if (sha256Digest(result.mask.data(), result.mask.size()) != digests.maskSHA256) damaged();
    result.labels = labelNames();
    result.observations = discObservations(result.mask, volume);
    return result;
}

}  // namespace varnholt
