#pragma once
// The keyboard of the DICOM screen: an application-wide key filter that takes the key
// presses meant for the screen, asks decideKey() what they do, and performs that on the
// workspace or through one of the screen's actions. A press the decision does not take
// goes on to the rest of the program unchanged.
//
// A press is the screen's only while all of these hold: the screen is shown (it and its
// ancestors visible); the press goes to a widget of the screen's window, and that window
// is the active one; no modal dialog (a sheet) and no popup (an open menu) is up; the
// Super key is not held; and no text is being edited: the focus is not in a text field,
// text area, spin box or combo box (by type or accessible role) and no input method is
// composing text in the focus widget.
//
// The screen's key beats a menu shortcut on the same chord: the filter accepts the
// shortcut-override event of every press it takes, so that the window menu's F11 (full
// screen) or Ctrl+O (open) cannot fire while the screen has the key.
#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include "dicom_screen/dicom_key_decision.h"

class QKeyEvent;

namespace varnholt {

class DICOMWorkspace;

/// What the screen offers the keys besides the workspace. An action left empty makes its
/// key unhandled.
struct DICOMShortcutActions {
    /// Saves the active image as PNG (Ctrl+E).
    std::function<void()> exportPNG;
    /// Opens the help sheet (F1).
    std::function<void()> showHelp;
    /// Opens the study list (F8).
    std::function<void()> showArchive;
    /// Opens the window editor (Ctrl+F11).
    std::function<void()> showWindow;
    /// Opens the PACS search (Ctrl+F).
    std::function<void()> showPACS;
    /// Switches the window into or out of full screen (F).
    std::function<void()> toggleFullScreen;
};

/// The chord of the screen's full-screen switch (F), as a menu beside the screen shows it.
QKeySequence dicomFullScreenChord();

/// Carries out `command` on `workspace` or through `actions`.
void performKeyCommand(const DICOMKeyCommand& command, DICOMWorkspace& workspace, const DICOMShortcutActions& actions);

class DICOMShortcuts final : public QObject {
    Q_OBJECT

public:
    /// Takes the keys of `screen` for `workspace`; both must outlive this object, which
    /// `screen` usually owns. The filter is installed on the application at once.
    DICOMShortcuts(DICOMWorkspace* workspace, QWidget* screen, DICOMShortcutActions actions);
    ~DICOMShortcuts() override;

    const DICOMShortcutActions& actions() const { return actions_; }
    /// New actions take effect with the next key.
    void setActions(DICOMShortcutActions actions);

    /// Whether the focus widget of `window` is editing text.
    bool editingText(QWidget* window) const;
    /// Whether a press going to `receiver` may be the screen's (every rule but the decision).
    bool mayTake(const QKeyEvent& event, QObject* receiver) const;
    /// The command a press to `receiver` stands for now, or nothing when it is not the screen's.
    std::optional<DICOMKeyCommand> commandFor(const QKeyEvent& event, QObject* receiver) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DICOMWorkspace* workspace_;
    QPointer<QWidget> screen_;
    DICOMShortcutActions actions_;
    /// The widget an input method is composing text in, while it does.
    QPointer<QObject> composing_;
};

}  // namespace varnholt
