#pragma once
// The structured wording of one of the doctor's contours in the fixed vocabulary of lumbar
// disc pathology: the contour's measurements, the kind of finding and, by kind, the disc
// level or vertebral body, the form, zone, migration, endplate and the patient's side.
// The editor keeps no state: every pick goes through the description's setters (which
// keep the parts consistent) and back through the binding, and the owner's change is
// shown by refresh(). An owner that replaces the editor does so with deleteLater, never
// inside a write (the review panel does so), so a write never outlives its editor.
#include <QWidget>

#include "reconstruction/mri_disc_description.h"
#include "reconstruction/mri_finding.h"
#include "review/mri_review_binding.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace varnholt {

class MRIDiscEditor final : public QWidget {
    Q_OBJECT

public:
    MRIDiscEditor(MRIFinding contour, MRIReviewBinding<MRIDiscDescription> description, QWidget* parent = nullptr);

    /// Shows the bound description as it now stands: the picks, the level (left alone
    /// while it already reads so), the pickers the kind and form call for and the sides
    /// the zone allows.
    void refresh();

    QComboBox* kindPicker() const { return kind_; }
    /// "Уровень диска", or "Тело позвонка" for a Schmorl node.
    QLabel* levelTitle() const { return levelTitle_; }
    QLineEdit* levelField() const { return level_; }
    QComboBox* endplatePicker() const { return endplate_; }
    QComboBox* formPicker() const { return form_; }
    QComboBox* zonePicker() const { return zone_; }
    QComboBox* migrationPicker() const { return migration_; }
    QComboBox* sidePicker() const { return side_; }
    QLabel* citation() const { return citation_; }

private:
    /// Applies `edit` to the bound description and writes it back when it changed.
    template <class Edit>
    void change(Edit edit);
    /// Hands `description` to the owner and shows it, unless the owner deleted the editor.
    void write(MRIDiscDescription description);
    QComboBox* addPicker(const QString& title);
    QLabel* addNote(const QString& text);

    MRIFinding contour_;
    MRIReviewBinding<MRIDiscDescription> description_;
    QFormLayout* rows_ = nullptr;
    QComboBox* kind_ = nullptr;
    QLabel* levelTitle_ = nullptr;
    QLineEdit* level_ = nullptr;
    QLabel* schmorlNote_ = nullptr;
    QComboBox* endplate_ = nullptr;
    QComboBox* form_ = nullptr;
    QComboBox* zone_ = nullptr;
    QComboBox* migration_ = nullptr;
    QComboBox* side_ = nullptr;
    QLabel* fillNote_ = nullptr;
    QLabel* citation_ = nullptr;
};

}  // namespace varnholt
