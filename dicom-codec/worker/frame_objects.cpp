#include "worker/frame_objects.h"

#include <array>
#include <optional>
#include <stdexcept>

#include <gdcmSequenceOfItems.h>

#include "worker/base64.h"
#include "worker/data_set_access.h"
#include "worker/metadata_json.h"

namespace dicom_codec {
namespace {

struct FrameRow {
    gdcm::Tag group;    // functional group sequence
    gdcm::Tag element;  // element inside its first item
};

const std::array<FrameRow, 7> kFrameRows = {{
    {gdcm::Tag(0x0020, 0x9113), gdcm::Tag(0x0020, 0x0032)},  // Image Position (Patient)
    {gdcm::Tag(0x0020, 0x9116), gdcm::Tag(0x0020, 0x0037)},  // Image Orientation (Patient)
    {gdcm::Tag(0x0028, 0x9110), gdcm::Tag(0x0028, 0x0030)},  // Pixel Spacing
    {gdcm::Tag(0x0028, 0x9145), gdcm::Tag(0x0028, 0x1052)},  // Rescale Intercept
    {gdcm::Tag(0x0028, 0x9145), gdcm::Tag(0x0028, 0x1053)},  // Rescale Slope
    {gdcm::Tag(0x0028, 0x9132), gdcm::Tag(0x0028, 0x1050)},  // Window Center
    {gdcm::Tag(0x0028, 0x9132), gdcm::Tag(0x0028, 0x1051)},  // Window Width
}};

const gdcm::Tag kSharedGroups(0x5200, 0x9229);
const gdcm::Tag kPerFrameGroups(0x5200, 0x9230);

std::string valueInGroup(const std::optional<gdcm::DataSet>& item, const FrameRow& row) {
    if (!item) return {};
    const std::optional<gdcm::DataSet> group = sequenceItem(*item, row.group);
    return group ? rawText(*group, row.element) : std::string();
}

void appendFrameObject(std::string& json, const std::optional<gdcm::DataSet>& perFrame,
                       const std::optional<gdcm::DataSet>& shared, const gdcm::DataSet& top) {
    json += '{';
    bool first = true;
    for (const FrameRow& row : kFrameRows) {
        std::string value = valueInGroup(perFrame, row);
        if (value.empty()) value = valueInGroup(shared, row);
        if (value.empty()) value = rawText(top, row.element);
        if (value.empty()) continue;
        if (!first) json += ',';
        first = false;
        appendMember(json, row.element, value);
    }
    json += '}';
}

/// The per-frame sequence's items; nothing when the element is absent or is not a
/// sequence. GDCM gives no sequence object for a sequence without items, so an empty
/// element recorded as SQ (or without VR, in implicit files) counts as zero items.
std::optional<gdcm::SmartPointer<gdcm::SequenceOfItems>> perFrameItems(const gdcm::DataSet& dataSet) {
    if (!dataSet.FindDataElement(kPerFrameGroups)) return std::nullopt;
    const gdcm::DataElement& element = dataSet.GetDataElement(kPerFrameGroups);
    gdcm::SmartPointer<gdcm::SequenceOfItems> items = element.GetValueAsSQ();
    if (items) return items;
    const gdcm::VR vr = element.GetVR();
    if (element.IsEmpty() && (vr == gdcm::VR::SQ || vr == gdcm::VR::INVALID))
        return gdcm::SmartPointer<gdcm::SequenceOfItems>(new gdcm::SequenceOfItems);
    return std::nullopt;
}

}  // namespace

void appendFrameObjects(std::string& json, const gdcm::DataSet& dataSet) {
    const std::optional<gdcm::DataSet> shared = sequenceItem(dataSet, kSharedGroups);
    const auto perFrame = perFrameItems(dataSet);

    json += '[';
    if (!perFrame) {
        appendFrameObject(json, std::nullopt, shared, dataSet);
    } else {
        const size_t count = (*perFrame)->GetNumberOfItems();
        if (count > kMaxFrames) throw std::runtime_error("Too many frames");
        for (size_t i = 1; i <= count; ++i) {
            if (i > 1) json += ',';
            appendFrameObject(json, (*perFrame)->GetItem(i).GetNestedDataSet(), shared, dataSet);
        }
    }
    json += ']';
}

}  // namespace dicom_codec
