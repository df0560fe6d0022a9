#include "atlas/anatomy_label.h"

#include <array>
#include <utility>

#include "atlas/anatomy_atlas.h"
#include "dicom/unicode_names.h"
#include "support/unicode_blanks.h"

namespace varnholt {

namespace {

constexpr char kSeparator[] = " · ";

/// How the catalogue's linking methods read to the user.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kMethodTexts{{
    {"exact", "Совпадение названия с TA2"},
    {"synonym", "Синоним TA2"},
    {"side", "Термин TA2 · сторона по FMA"},
    {"muscle", "Название мышцы по TA2"},
    {"level", "Термин TA2 · номер по FMA"},
    {"number", "Термин TA2 · номер по FMA"},
    {"lumbarDisk", "Термин TA2 · уровень диска требует вычитки"},
    {"digit", "Фаланга и палец по TA2"},
    {"lung", "Термин TA2 с учётом принадлежности к лёгкому по FMA"},
    {"spelling", "Вариант написания в TA2"},
}};
constexpr std::string_view kSourceNameMethod = "Исходное название BodyParts3D";

/// The side word before a side term's Latin name; none for a side term other than right
/// or left.
std::string_view sidePrefix(std::string_view sideTermID) {
    if (sideTermID == "TA2:7") return "Справа";
    if (sideTermID == "TA2:8") return "Слева";
    return {};
}

const AnatomyTerm* lookUp(const AnatomyLabel::TermIndex& terms, const std::optional<std::string>& id) {
    if (!id) return nullptr;
    const auto found = terms.find(*id);
    return found == terms.end() ? nullptr : found->second;
}

}  // namespace

AnatomyLabel::AnatomyLabel(const AnatomyMesh& mesh, const AnatomyConcept& anatomyConcept, const TermIndex& terms) {
    const AnatomyTerm* primary = lookUp(terms, anatomyConcept.taID);
    const AnatomyTerm* sideTerm = lookUp(terms, anatomyConcept.sideID);
    const AnatomyTerm* digit = lookUp(terms, anatomyConcept.digitID);

    if (sideTerm) side = std::string(sidePrefix(sideTerm->id)) + kSeparator + sideTerm->latin;

    if (primary) {
        latin = primary->latin;
        if (anatomyConcept.qualifier) latin += kSeparator + *anatomyConcept.qualifier;
        if (digit) latin += kSeparator + digit->latin;
    } else {
        latin = unlinked;
    }

    source = mesh.conceptID;
    if (primary) {
        source += kSeparator;
        source += primary->id + " · ч. " + std::to_string(primary->part) + ", с. " + std::to_string(primary->page);
        if (digit) source += kSeparator + digit->id;
        if (anatomyConcept.contextID) source += kSeparator + *anatomyConcept.contextID;
    }
    if (sideTerm) source += kSeparator + sideTerm->id;

    method = methodText(anatomyConcept.terminologyMapping);
    if (primary) term = *primary;

    std::string search = mesh.id + ' ' + mesh.conceptID + ' ' + mesh.english + ' ' + mesh.russian;
    if (anatomyConcept.qualifier) search += ' ' + *anatomyConcept.qualifier;
    search += ' ' + side;
    for (const AnatomyTerm* each : {primary, sideTerm, digit})
        if (each) search += ' ' + each->searchable();
    searchable = lowerCased(search);
}

bool AnatomyLabel::matches(std::string_view query) const {
    const std::string lower = lowerCased(query);
    for (const std::string_view word : splitAtBlanks(lower))
        if (searchable.find(word) == std::string::npos) return false;
    return true;
}

std::string_view AnatomyLabel::methodText(std::string_view terminologyMapping) {
    for (const auto& [mapping, text] : kMethodTexts)
        if (mapping == terminologyMapping) return text;
    return kSourceNameMethod;
}

}  // namespace varnholt
