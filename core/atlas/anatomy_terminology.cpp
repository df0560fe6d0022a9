#include "atlas/anatomy_terminology.h"

#include "atlas/atlas_json.h"

namespace varnholt {

namespace {

AnatomyTerm termOf(const StrictJson& value) {
    AnatomyTerm term;
    term.id = value["id"].text();
    term.latin = value["latin"].text();
    term.latinSynonyms = value["latin_synonyms"].text();
    term.english = value["english"].text();
    term.englishUS = value["english_us"].text();
    term.englishSynonyms = value["english_synonyms"].text();
    term.number = value["number"].integer();
    term.part = value["part"].integer();
    term.page = value["page"].integer();
    return term;
}

}  // namespace

std::string AnatomyTerm::searchable() const {
    std::string text;
    text.reserve(id.size() + latin.size() + latinSynonyms.size() + english.size() + englishUS.size() +
                 englishSynonyms.size() + 5);
    for (const std::string* part : {&id, &latin, &latinSynonyms, &english, &englishUS, &englishSynonyms}) {
        if (part != &id) text += ' ';
        text += *part;
    }
    return text;
}

AnatomyTerminology AnatomyTerminology::decode(std::string_view json) {
    return atlas_json::decode(json, [](const StrictJson& root) {
        AnatomyTerminology terminology;
        terminology.version = root["version"].text();
        terminology.citation = root["citation"].text();
        terminology.termsLicense = root["terms_license"].text();
        for (const StrictJson& item : root["items"].elements()) terminology.items.push_back(termOf(item));
        return terminology;
    });
}

}  // namespace varnholt
