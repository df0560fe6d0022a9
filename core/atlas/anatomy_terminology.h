#pragma once
// The Terminologia Anatomica 2 terms the atlas links its meshes to, as the file
// "anatomy-ta2.json" holds them. Every key is required; other keys are ignored.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnholt {

struct AnatomyTerm {
    std::string id;  ///< "TA2:7"
    std::string latin;
    std::string latinSynonyms;  ///< "latin_synonyms"
    std::string english;
    std::string englishUS;        ///< "english_us"
    std::string englishSynonyms;  ///< "english_synonyms"
    std::int64_t number = 0;
    std::int64_t part = 0;
    std::int64_t page = 0;

    /// id, latin, latin_synonyms, english, english_us and english_synonyms joined by single
    /// spaces, case kept.
    std::string searchable() const;

    friend bool operator==(const AnatomyTerm&, const AnatomyTerm&) = default;
};

struct AnatomyTerminology {
    std::string version;
    std::string citation;
    std::string termsLicense;  ///< "terms_license"
    std::vector<AnatomyTerm> items;  ///< in file order

    /// Throws AtlasDataError.
    static AnatomyTerminology decode(std::string_view json);

    friend bool operator==(const AnatomyTerminology&, const AnatomyTerminology&) = default;
};

}  // namespace varnholt
