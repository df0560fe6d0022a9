#include "worker/metadata_json.h"

#include <string_view>

#include <gdcmDicts.h>
#include <gdcmGlobal.h>
#include <gdcmSequenceOfItems.h>
#include <gdcmStringFilter.h>
#include <gdcmTransferSyntax.h>

#include "worker/base64.h"
#include "worker/data_set_access.h"
#include "worker/frame_objects.h"
#include "worker/value_text.h"

namespace dicom_codec {
namespace {

const gdcm::Tag kTransferSyntax(0x0002, 0x0010);
const gdcm::Tag kDirectoryRecords(0x0004, 0x1220);
const gdcm::Tag kReferencedFileID(0x0004, 0x1500);

/// In implicit files GDCM records no VR and keeps a sequence of defined length as
/// plain bytes until asked; the dictionary tells that it is a sequence all the same.
bool isUnparsedSequence(const gdcm::DataElement& element) {
    if (element.GetVR() != gdcm::VR::INVALID) return false;
    const gdcm::DictEntry& entry = gdcm::Global::GetInstance().GetDicts().GetDictEntry(element.GetTag());
    return entry.GetVR() == gdcm::VR::SQ;
}

/// Writes the text of an element into text (replacing what it held); false when the
/// element is left out.
bool tagText(const gdcm::DataElement& element, const gdcm::StringFilter& filter, bool littleEndian, std::string& text) {
    const gdcm::Tag& tag = element.GetTag();
    // Group 0002 belongs to the file meta information; only its transfer syntax is
    // written, once, as the last member.
    if (tag.GetGroup() == 0x0002 || tag.GetGroup() == 0x7FE0) return false;
    const gdcm::ByteValue* value = element.GetByteValue();
    if (!value || value->GetLength() > kMaxTagValueBytes) return false;
    const gdcm::VR vr = element.GetVR();
    if (vr == gdcm::VR::OB || vr == gdcm::VR::OW || vr == gdcm::VR::UN) return false;
    if (isUnparsedSequence(element)) return false;
    text.clear();
    const std::string_view bytes(value->GetPointer(), value->GetPointer() ? size_t(value->GetLength()) : 0);
    if (!appendValueText(text, vr, bytes, littleEndian)) text = filter.ToString(element);
    return text.size() <= kMaxTagValueBytes;
}

void appendTags(std::string& json, const gdcm::File& file) {
    gdcm::StringFilter filter;
    filter.SetFile(file);
    const bool littleEndian = file.GetHeader().GetDataSetTransferSyntax().GetSwapCode() == gdcm::SwapCode::LittleEndian;
    std::string text;
    json += '{';
    for (const gdcm::DataElement& element : file.GetDataSet().GetDES()) {
        if (!tagText(element, filter, littleEndian, text)) continue;
        appendMember(json, element.GetTag(), text);
        json += ',';
    }
    const char* syntax = gdcm::TransferSyntax::GetTSString(file.GetHeader().GetDataSetTransferSyntax());
    appendMember(json, kTransferSyntax, syntax ? syntax : "");
    json += '}';
}

void appendReferences(std::string& json, const gdcm::DataSet& dataSet) {
    json += '[';
    if (dataSet.FindDataElement(kDirectoryRecords)) {
        const gdcm::SmartPointer<gdcm::SequenceOfItems> records =
            dataSet.GetDataElement(kDirectoryRecords).GetValueAsSQ();
        bool first = true;
        for (size_t i = 1; records && i <= records->GetNumberOfItems(); ++i) {
            const std::string id = rawText(records->GetItem(i).GetNestedDataSet(), kReferencedFileID);
            if (id.empty()) continue;
            if (!first) json += ',';
            first = false;
            json += '"';
            appendBase64(json, id);
            json += '"';
        }
    }
    json += ']';
}

}  // namespace

std::string metadataJson(const gdcm::File& file) {
    std::string json;
    // Room for a typical header: a few dozen short attributes.
    json.reserve(4096);
    json += "{\"tags\":";
    appendTags(json, file);
    json += ",\"frames\":";
    appendFrameObjects(json, file.GetDataSet());
    json += ",\"references\":";
    appendReferences(json, file.GetDataSet());
    json += '}';
    return json;
}

}  // namespace dicom_codec
