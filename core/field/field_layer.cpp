/*
 * Works out how a layer is named, coloured and textured from its kind, label and part id. One
 * constant table supplies the names, the Latin names and the list of part ids, and the set of
 * atlas layers is built from that list. The shared containers are built on first use and handed
 * out by reference, so callers see the same objects for the whole run.
 */
#include "field/field_layer.h"

#include <array>

namespace varnholt {

namespace {

struct AnatomicPart {
    std::string_view id, name, latin;
};

/// The ten atlas parts of the lumbosacral region in loading order.
constexpr std::array<AnatomicPart, 10> kAnatomicParts{{
    {"FJ3165", "L4 · Позвонок", "Vertebra lumbalis L4"},
    {"FJ3216", "L4–L5 · Диск", "Discus intervertebralis L4–L5"},
    {"FJ3168", "L5 · Позвонок", "Vertebra lumbalis L5"},
    {"FJ3217", "L5–S1 · Диск", "Discus intervertebralis L5–S1"},
    {"FJ3393", "Крестец", "Os sacrum"},
    {"pelvis", "Тазовые кости", "Ossa coxae"},
    {"psoas", "Большие поясничные мышцы", "Mm. psoas majores"},
    {"piriformis", "Грушевидные мышцы", "Mm. piriformes"},
    {"arteries", "Аорта и подвздошные артерии", "Aorta abdominalis · Aa. iliacae"},
    {"veins", "Нижняя полая и подвздошные вены", "V. cava inferior · Vv. iliacae"},
}};

// Linear search over the table. The pointer refers to constant static data, so it stays valid;
// null means the id is not one of the ten parts.
const AnatomicPart* anatomicPart(std::string_view id) {
    for (const AnatomicPart& part : kAnatomicParts)
        if (part.id == id) return &part;
    return nullptr;
}

// Discs and vessels are told apart by id alone, so a new disc or vessel in the table must be added
// here too, or it gets the bone colour and texture.
bool isDisc(std::string_view id) { return id == "FJ3216" || id == "FJ3217"; }
bool isVessel(std::string_view id) { return id == "arteries" || id == "veins"; }

FieldColor rgb(double red, double green, double blue) { return {red, green, blue, 1}; }

}  // namespace

std::string FieldLayer::name() const {
    switch (kind) {
        case Kind::mask:
            return "Метка " + std::to_string(label);
        case Kind::atlas:
            if (const AnatomicPart* known = anatomicPart(part)) return std::string(known->name);
            return part;
        case Kind::signal:
            return "Изоповерхность";
        case Kind::bridge:
            return "Между контурами";
        case Kind::outlines:
            return "Исходные контуры";
    }
    // Reached only if kind holds a value outside the enumeration, since every case above returns.
    return {};
}

std::optional<std::string> FieldLayer::latin() const {
    if (!isAtlas()) return std::nullopt;
    if (const AnatomicPart* known = anatomicPart(part)) return std::string(known->latin);
    return std::nullopt;
}

FieldColor FieldLayer::tint() const {
    switch (kind) {
        case Kind::mask:
            // Label 100 is tested first, then 200 to 255; everything else, such as 99 or 150,
            // takes the last colour.
            if (label == 100) return rgb(0.65, 0.71, 0.75);
            if (label >= 200) return rgb(0.54, 0.62, 0.63);
            return rgb(0.77, 0.78, 0.73);
        case Kind::atlas:
            // The tests run from specific to general: what is neither vessel, muscle nor disc,
            // including an unknown part id, ends with the bone colour.
            if (part == "arteries") return rgb(0.62, 0.18, 0.16);
            if (part == "veins") return rgb(0.31, 0.36, 0.48);
            if (isMuscle()) return rgb(0.51, 0.205, 0.156);
            if (isDisc(part)) return rgb(0.74, 0.65, 0.59);
            return rgb(0.83, 0.76, 0.66);
        case Kind::signal:
            return rgb(0.61, 0.67, 0.69);
        case Kind::bridge:
            return rgb(0.93, 0.25, 0.34);
        case Kind::outlines:
            return kSystemOrange;
    }
    return {};
}

std::optional<std::string_view> FieldLayer::textureName() const {
    // Vessels must be ruled out here, because the last return would otherwise give them the bone
    // texture.
    if (!isAtlas() || isVessel(part)) return std::nullopt;
    if (isDisc(part)) return "field_disc";
    if (isMuscle()) return "field_muscle";
    return "field_bone";
}

// The keys must match the composite ids in the part table: the atlas loader treats an id without a
// group as the id of a single mesh.
const std::map<std::string, std::vector<std::string>>& FieldLayer::groups() {
    static const std::map<std::string, std::vector<std::string>> groups{
        {"pelvis", {"FJ3152", "FJ3288"}},
        {"psoas", {"FJ1431", "FJ1431M"}},
        {"piriformis", {"FJ1428", "FJ1428M"}},
        {"arteries", {"FJ1932", "FJ3464", "FJ3565", "FJ3466", "FJ3567", "FJ3468", "FJ3569"}},
        {"veins", {"FJ3659", "FJ3465", "FJ3566", "FJ3484", "FJ3568", "FJ3469", "FJ3570"}},
    };
    return groups;
}

const std::vector<std::string>& FieldLayer::anatomicParts() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> list;
        for (const AnatomicPart& part : kAnatomicParts) list.emplace_back(part.id);
        return list;
    }();
    return ids;
}

const std::set<FieldLayer>& FieldLayer::anatomicSet() {
    // The set sorts by part id, not by loading order: FJ3168 comes before FJ3216 here but after it
    // in anatomicParts(). Code that needs the loading order must walk that list.
    static const std::set<FieldLayer> layers = [] {
        std::set<FieldLayer> set;
        for (const std::string& id : anatomicParts()) set.insert(atlas(id));
        return set;
    }();
    return layers;
}

}  // namespace varnholt
