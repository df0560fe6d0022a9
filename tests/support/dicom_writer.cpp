/*
 * Builds DICOM data sets in memory and serialises them as Part 10 bytes. Elements sit in a map
 * ordered by tag, and one recursive encoder turns that map into bytes, for the file's meta group
 * as well as for the data set itself. The image builder only fills such a map, so a test can still
 * replace or erase elements before the bytes are made.
 */
#include "support/dicom_writer.h"

#include <fstream>
#include <set>
#include <stdexcept>

namespace varnholt {

namespace {

// In explicit encoding these VRs have two reserved bytes and a 32-bit length; the others have a
// 16-bit length straight after the VR.
const std::set<std::string> kLongVRs = {"OB", "OD", "OF", "OL", "OV", "OW", "SQ", "SV", "UC", "UN", "UR", "UT", "UV"};

// DICOM values have even length. An odd UI, OB or UN value gains a NUL and the rest a space, so IS
// "5" becomes "5 ".
std::string padded(const DicomTestElement& e) {
    std::string value = e.value;
    if (value.size() % 2 == 1) {
        const bool nulPadded = e.vr == "UI" || e.vr == "OB" || e.vr == "UN";
        value.push_back(nulPadded ? '\0' : ' ');
    }
    return value;
}

// The group goes out before the element, each little endian: key 0x00280010 becomes 28 00 10 00.
// Implicit encoding leaves out the VR and uses a 32-bit length throughout.
void appendHeader(std::string& out, uint32_t key, const std::string& vr, uint32_t length, bool explicitVR) {
    out += le16(static_cast<uint16_t>(key >> 16));
    out += le16(static_cast<uint16_t>(key & 0xFFFF));
    if (!explicitVR) {
        out += le32(length);
        return;
    }
    out += vr;
    if (kLongVRs.count(vr)) {
        out += le16(0);
        out += le32(length);
    } else {
        // Throwing here keeps the cast below from cutting the length to its low 16 bits.
        if (length > 0xFFFF) throw std::runtime_error("value too long for a short VR");
        out += le16(static_cast<uint16_t>(length));
    }
}

std::string encode(const DicomTestDataSet& dataSet, bool explicitVR);

// Items are encoded first because the sequence header states their total size. This calls encode,
// which calls back here, so sequences can nest.
std::string encodeElement(uint32_t key, const DicomTestElement& e, bool explicitVR) {
    std::string out;
    if (e.vr == "SQ") {
        std::string body;
        for (const auto& item : e.items) {
            const std::string itemBytes = encode(item, explicitVR);
            // An item tag carries no VR even in explicit encoding, so its header is written here
            // and not by appendHeader.
            body += le16(0xFFFE) + le16(0xE000) + le32(static_cast<uint32_t>(itemBytes.size()));
            body += itemBytes;
        }
        appendHeader(out, key, "SQ", static_cast<uint32_t>(body.size()), explicitVR);
        return out + body;
    }
    const std::string value = padded(e);
    appendHeader(out, key, e.vr, static_cast<uint32_t>(value.size()), explicitVR);
    return out + value;
}

std::string encode(const DicomTestDataSet& dataSet, bool explicitVR) {
    std::string out;
    for (const auto& [key, e] : dataSet.elements) out += encodeElement(key, e, explicitVR);
    return out;
}

}  // namespace

std::string le16(uint16_t v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string le32(uint32_t v) { return le16(static_cast<uint16_t>(v & 0xFFFF)) + le16(static_cast<uint16_t>(v >> 16)); }

DicomTestDataSet& DicomTestDataSet::set(uint16_t group, uint16_t element, std::string vr, std::string value) {
    // A second call with the same tag replaces the element, which lets tests override a prepared
    // value.
    elements[uint32_t(group) << 16 | element] = DicomTestElement{std::move(vr), std::move(value), {}};
    return *this;
}

DicomTestDataSet& DicomTestDataSet::sequence(uint16_t group, uint16_t element, std::vector<DicomTestDataSet> items) {
    elements[uint32_t(group) << 16 | element] = DicomTestElement{"SQ", {}, std::move(items)};
    return *this;
}

DicomTestDataSet& DicomTestDataSet::erase(uint16_t group, uint16_t element) {
    elements.erase(uint32_t(group) << 16 | element);
    return *this;
}

std::string dicomFileBytes(const DicomTestDataSet& dataSet, const std::string& transferSyntax,
                           const std::string& sopClass, const std::string& sopInstance) {
    DicomTestDataSet meta;
    meta.set(0x0002, 0x0001, "OB", std::string("\0\1", 2));
    meta.set(0x0002, 0x0002, "UI", sopClass);
    meta.set(0x0002, 0x0003, "UI", sopInstance);
    meta.set(0x0002, 0x0010, "UI", transferSyntax);
    meta.set(0x0002, 0x0012, "UI", "1.2.826.0.1.3680043.10.2");
    // The meta group is explicit little endian whatever the transfer syntax. It is encoded before
    // the group length element, whose value is the byte count of what follows it.
    const std::string metaBody = encode(meta, true);
    std::string out(128, '\0');
    out += "DICM";
    DicomTestDataSet groupLength;
    groupLength.set(0x0002, 0x0000, "UL", le32(static_cast<uint32_t>(metaBody.size())));
    out += encode(groupLength, true) + metaBody;
    out += encode(dataSet, transferSyntax != kImplicitLittle);
    return out;
}

void writeDicomFile(const std::filesystem::path& path, const DicomTestDataSet& dataSet,
                    const std::string& transferSyntax) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << dicomFileBytes(dataSet, transferSyntax);
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

DicomTestDataSet greyImage16(int rows, int columns, const std::vector<uint16_t>& pixels, int frames,
                             bool signedPixels) {
    DicomTestDataSet d;
    d.set(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.7");
    d.set(0x0008, 0x0018, "UI", "1.2.826.0.1.3680043.10.1");
    d.set(0x0008, 0x0060, "CS", "OT");
    d.set(0x0020, 0x000d, "UI", "1.2.826.0.1.3680043.10.3");
    d.set(0x0020, 0x000e, "UI", "1.2.826.0.1.3680043.10.4");
    d.set(0x0028, 0x0002, "US", le16(1));
    d.set(0x0028, 0x0004, "CS", "MONOCHROME2");
    // IS holds decimal text, whereas the US values around it are two binary bytes.
    if (frames != 1) d.set(0x0028, 0x0008, "IS", std::to_string(frames));
    d.set(0x0028, 0x0010, "US", le16(static_cast<uint16_t>(rows)));
    d.set(0x0028, 0x0011, "US", le16(static_cast<uint16_t>(columns)));
    d.set(0x0028, 0x0100, "US", le16(16));
    d.set(0x0028, 0x0101, "US", le16(16));
    // The high bit is counted from zero, so 16 stored bits give 15.
    d.set(0x0028, 0x0102, "US", le16(15));
    d.set(0x0028, 0x0103, "US", le16(signedPixels ? 1 : 0));
    std::string bytes;
    // The caller must pass rows × columns × frames values, as the count is not checked here: 4 × 4
    // in one frame needs 16 values, giving 32 bytes.
    for (uint16_t p : pixels) bytes += le16(p);
    d.set(0x7FE0, 0x0010, "OW", bytes);
    return d;
}

}  // namespace varnholt
