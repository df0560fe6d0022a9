#pragma once
// The doctor's wording of one of their contours in the fixed vocabulary of lumbar disc
// pathology: kind, level, form, side, zone, migration, endplate. The parts are kept
// consistent as they are written, and the whole becomes one line of Russian text.
#include <optional>
#include <span>
#include <string>

#include "reconstruction/mri_disc_endplate.h"
#include "reconstruction/mri_disc_form.h"
#include "reconstruction/mri_disc_kind.h"
#include "reconstruction/mri_disc_migration.h"
#include "reconstruction/mri_disc_side.h"
#include "reconstruction/mri_disc_zone.h"

namespace varnholt {

class MRIDiscDescription {
public:
    using Kind = MRIDiscKind;
    using Form = MRIDiscForm;
    using Side = MRIDiscSide;
    using Zone = MRIDiscZone;
    using Migration = MRIDiscMigration;
    using Endplate = MRIDiscEndplate;

    Kind kind() const { return kind_; }
    /// Another kind starts the wording over: the level becomes empty and every other part
    /// none. The kind already held changes nothing.
    void setKind(Kind kind);

    /// As typed: a disc ("L4–L5"), or a vertebra for a Schmorl node.
    const std::string& level() const { return level_; }
    void setLevel(std::string level) { level_ = std::move(level); }

    std::optional<Form> form() const { return form_; }
    /// Also drops the migration when the new form has none to describe.
    void setForm(std::optional<Form> form);

    /// Stored as given, even a side that allowedSides() does not offer; such a side is
    /// left out of the summary.
    std::optional<Side> side() const { return side_; }
    void setSide(std::optional<Side> side) { side_ = side; }

    std::optional<Zone> zone() const { return zone_; }
    /// Also drops a side that the new zone no longer allows.
    void setZone(std::optional<Zone> zone);

    std::optional<Migration> migration() const { return migration_; }
    void setMigration(std::optional<Migration> migration) { migration_ = migration; }

    std::optional<Endplate> endplate() const { return endplate_; }
    void setEndplate(std::optional<Endplate> endplate) { endplate_ = endplate; }

    /// The sides that make sense for the kind and zone: a lateral herniation (subarticular,
    /// foraminal or extraforaminal zone) has no midline; otherwise all four.
    std::span<const Side> allowedSides() const;
    /// True for an extruded or sequestrated herniation, the only ones that migrate.
    bool canDescribeMigration() const;
    /// The parts joined with " · " ("Грыжа диска · диск L4–L5 · Экструзия · …"); the empty
    /// text for a free description.
    std::string summary() const;

    friend bool operator==(const MRIDiscDescription&, const MRIDiscDescription&) = default;

private:
    bool allows(Side side) const;

    Kind kind_ = Kind::free;
    std::string level_;
    std::optional<Form> form_;
    std::optional<Side> side_;
    std::optional<Zone> zone_;
    std::optional<Migration> migration_;
    std::optional<Endplate> endplate_;
};

}  // namespace varnholt
