#pragma once
// The views that can cover the 3D field on its screen (its companions), how the header
// offers each, and how a shown one bears on the header. At most one is shown at a time:
// a toggling companion's button shows it or goes back to the field, and the web module,
// whose button hides the header, is left only by its own back action. The stage stays
// alive beneath whichever covers it.
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <optional>

#include "lesson_views/cell_atlas_view.h"
#include "video_screen/field_video_reference.h"

class QWidget;

namespace varnholt {

enum class FieldCompanion {
    micro,      ///< the nerve and muscle micro-atlas
    reference,  ///< the spine web lesson module
    video,      ///< the operative reference recording
};

/// How the header offers a companion and what its being shown does to the header.
struct FieldCompanionTraits {
    QString label;
    QString symbol;
    /// The button goes back to the field while the companion is shown ("Вернуться к 3D",
    /// prominent only then); otherwise it only shows it and is always prominent.
    bool toggles = true;
    /// The header goes while it is shown: the companion brings its own way back.
    bool hidesHeader = false;
    /// While shown the tool row narrows and the field's own tools (the simulator menu,
    /// "Экран" and "Только поле") are not offered.
    bool narrowsTools = true;
    /// The header stays while it is shown even in field-only mode.
    bool keepsHeader = false;
};

const FieldCompanionTraits& fieldCompanionTraits(FieldCompanion companion);

/// The companions the header offers, in the order of their buttons.
inline constexpr std::array kOfferedFieldCompanions{FieldCompanion::reference, FieldCompanion::micro,
                                                    FieldCompanion::video};

/// The label and symbol of a toggling companion's button while it is shown.
inline const QString kFieldCompanionBackLabel = QStringLiteral("Вернуться к 3D");
inline const QString kFieldCompanionBackSymbol = QStringLiteral("cube");

/// Makes a companion's view under `parent`; `close` leaves the companion for the field
/// (for a view with a way back of its own).
using FieldCompanionFactory = std::function<QWidget*(QWidget* parent, std::function<void()> close)>;

/// The views a field screen shows for its companions; a companion missing here has none.
using FieldCompanionViews = std::map<FieldCompanion, FieldCompanionFactory>;

/// The program's companion views: the spine lesson module in the doctor's role, made by
/// `lessonModules` and left by its own back action, the micro-atlas, and the reference
/// recording's compact player, whose attempts use the controllers `references` makes.
FieldCompanionViews fieldCompanionViews(CellAtlasFactory lessonModules,
                                        FieldVideoReference::ControllerFactory references = programMediaControllers());

/// What the field screen shows around the field for the companion shown and field-only
/// mode.
struct FieldScreenChrome {
    bool header = true;      ///< the header is present
    bool panels = false;     ///< "Панели" sits in the field's top trailing corner
    bool fieldTools = true;  ///< the simulator menu, "Экран" and "Только поле" are offered
    int toolAreaWidth = 0;   ///< the tool row's area is at most this wide
    friend bool operator==(const FieldScreenChrome&, const FieldScreenChrome&) = default;
};

/// Each wide enough for its whole row in the theme's type (six buttons: 765 points; the
/// three left beside a companion: 419), which a narrower window scrolls.
inline constexpr int kFieldToolAreaWidth = 770;
inline constexpr int kFieldNarrowToolAreaWidth = 420;

FieldScreenChrome fieldScreenChrome(std::optional<FieldCompanion> shown, bool controlsHidden);

/// The companion shown after its button is pressed while `shown` is.
std::optional<FieldCompanion> afterChoosing(std::optional<FieldCompanion> shown, FieldCompanion chosen);

}  // namespace varnholt
