/*
 * Watches the events of the whole application and turns the key presses that belong to the screen
 * into commands. Qt may offer one press twice, first as a shortcut override and then as a key
 * press; both go through commandFor, but only the second carries the command out. commandFor lets
 * mayTake rule out foreign presses, then hands decideKey a context made from the workspace and the
 * actions that are set. Input-method events are merely observed, to keep composing_ current for
 * editingText.
 */
#include "dicom_screen/dicom_shortcuts.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

// The values resetAll gives the volume mode; yaw has no constant because it returns to 0.
constexpr double kVolumePitchReset = 0.2;
constexpr double kVolumeThresholdReset = 0.25;
constexpr double kVolumeOpacityReset = 0.16;

// Calling an empty std::function throws, so an action that is not set is passed over here.
void call(const std::function<void()>& action) {
    if (action) action();
}

// The casts also match subclasses, so a date editor counts as a spin box. A combo box counts even
// when its text cannot be edited.
bool textWidget(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
           qobject_cast<const QPlainTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget);
}

// Catches text editors that derive from none of the classes in textWidget but describe themselves
// as such to assistive technology. A widget without an accessible interface counts as no editor.
bool textRole(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    if (!accessible) return false;
    const QAccessible::Role role = accessible->role();
    return role == QAccessible::EditableText || role == QAccessible::ComboBox;
}

/// Back to the first view of the current mode.
void resetAll(DICOMWorkspace& workspace) {
    // This part applies to every mode; the branches below add what only MPR or the volume mode
    // has.
    workspace.resetView();
    if (workspace.mode() == DICOMViewMode::mpr) {
        workspace.setObliqueYaw(0);
        workspace.setObliquePitch(0);
        workspace.setProjection(DICOMProjection::slice);
        // Without a loaded volume there is no centre to go to, and the crosshair stays where it
        // is.
        if (workspace.volume()) workspace.moveCrosshair(workspace.volume()->center());
    } else if (workspace.mode() == DICOMViewMode::volume) {
        workspace.setVolumePitch(kVolumePitchReset);
        workspace.setVolumeYaw(0);
        workspace.setVolumeThreshold(kVolumeThresholdReset);
        workspace.setVolumeOpacity(kVolumeOpacityReset);
        // Asked for after the last of the four values, so that the picture is made from all of
        // them.
        workspace.render();
    }
}

}  // namespace

QKeySequence dicomFullScreenChord() { return QKeySequence(Qt::Key_F); }

void performKeyCommand(const DICOMKeyCommand& command, DICOMWorkspace& workspace, const DICOMShortcutActions& actions) {
    using A = DICOMKeyAction;
    // Cine stops before the action, and the render flag is served after the switch, so that a
    // requested render sees the state the action has left.
    if (command.stopCine) workspace.stopCine();
    switch (command.action) {
        case A::toggleFullScreen:
            call(actions.toggleFullScreen);
            break;
        case A::showHelp:
            call(actions.showHelp);
            break;
        case A::toggleOverlays:
            workspace.setShowOverlays(!workspace.showOverlays());
            break;
        case A::toggleInfo:
            workspace.setShowInfo(!workspace.showInfo());
            break;
        case A::toggleReferences:
            workspace.setShowReferences(!workspace.showReferences());
            break;
        case A::toggleSeriesStrip:
            workspace.setShowSeries(!workspace.showSeries());
            break;
        case A::toggleToolbar:
            workspace.setShowToolbar(!workspace.showToolbar());
            break;
        case A::closeField:
            workspace.closeField();
            break;
        case A::cancelImport:
            workspace.cancel();
            break;
        case A::showPACS:
            call(actions.showPACS);
            break;
        case A::chooseFiles:
            // The first flag is set for a folder, the second for a volume; a volume is chosen as a
            // folder too, hence both flags in chooseVolume.
            workspace.chooseFiles(false, false);
            break;
        case A::chooseFolder:
            workspace.chooseFiles(true, false);
            break;
        case A::chooseVolume:
            workspace.chooseFiles(true, true);
            break;
        case A::showImportURL:
            workspace.setShowImportURL(true);
            break;
        case A::showArchive:
            call(actions.showArchive);
            break;
        case A::setSlab:
            workspace.setSlab(command.value);
            break;
        case A::setZoom:
            workspace.setZoom(command.value);
            break;
        case A::setVolumeYaw:
            workspace.setVolumeYaw(command.value);
            break;
        case A::setVolumePitch:
            workspace.setVolumePitch(command.value);
            break;
        case A::setObliqueYaw:
            workspace.setObliqueYaw(command.value);
            break;
        case A::setObliquePitch:
            workspace.setObliquePitch(command.value);
            break;
        case A::setRotation:
            workspace.setRotation(command.number);
            break;
        case A::setActivePanel:
            workspace.setActivePanel(command.number);
            break;
        case A::setProjection:
            workspace.setProjection(command.projection);
            break;
        case A::stepSeries:
            workspace.stepSeries(command.number);
            break;
        case A::stepActive:
            workspace.stepActive(command.number);
            break;
        case A::selectSeries: {
            // The number is a zero-based index. With three series 0 to 2 select one, while 3 or a
            // negative number does nothing.
            const auto& series = workspace.series();
            if (command.number >= 0 && command.number < static_cast<int>(series.size()))
                workspace.selectForPanel(series[static_cast<size_t>(command.number)].id, std::nullopt, std::nullopt);
            break;
        }
        case A::assignTool:
            workspace.assign(command.tool, 0);
            break;
        case A::applyWindow:
            // The length is passed along, so the preset's text needs no terminating zero.
            workspace.applyWindow(QString::fromLatin1(command.preset.data(), qsizetype(command.preset.size())));
            break;
        case A::chooseMode:
            workspace.chooseMode(command.mode);
            break;
        case A::toggleSync:
            workspace.enableSync(!workspace.synchronize());
            break;
        case A::maximize:
            workspace.maximize(workspace.activePanel());
            break;
        case A::openField:
            workspace.openField(true, std::nullopt, false, false, false);
            break;
        case A::toggleInverted:
            workspace.setInverted(!workspace.inverted());
            break;
        case A::choosePlane:
            // The mode changes before the panel is set, because the number means a plane of the
            // MPR layout. When MPR is already on, the mode is not chosen again.
            if (workspace.mode() != DICOMViewMode::mpr) workspace.chooseMode(DICOMViewMode::mpr);
            workspace.setActivePanel(command.number);
            break;
        case A::centreCrosshair:
            workspace.moveCrosshair(command.point);
            break;
        case A::fitImage:
            workspace.setZoom(1);
            // The revision changes even if the zoom was 1 already, so a repeated fit can still be
            // told from no fit at all.
            workspace.setResetRevision(workspace.resetRevision() + 1);
            break;
        case A::showWindow:
            call(actions.showWindow);
            break;
        case A::exportPNG:
            call(actions.exportPNG);
            break;
        case A::showTags:
            workspace.setShowTags(true);
            break;
        case A::toggleFlipHorizontal:
            workspace.setFlipHorizontal(!workspace.flipHorizontal());
            break;
        case A::toggleFlipVertical:
            workspace.setFlipVertical(!workspace.flipVertical());
            break;
        case A::resetView:
            workspace.resetView();
            break;
        case A::resetAll:
            resetAll(workspace);
            break;
        case A::clearMeasurements:
            workspace.clearMeasurements();
            break;
        case A::undoMeasurement:
            workspace.undoMeasurement();
            break;
    }
    if (command.render) workspace.render();
}

DICOMShortcuts::DICOMShortcuts(DICOMWorkspace* workspace, QWidget* screen, DICOMShortcutActions actions)
    : QObject(screen), workspace_(workspace), screen_(screen), actions_(std::move(actions)) {
    // A filter on the application sees events of all its widgets, including other windows, which
    // is why mayTake has to sort them out.
    qApp->installEventFilter(this);
}

DICOMShortcuts::~DICOMShortcuts() {
    // The application object may already be gone when the screen is destroyed late.
    if (qApp) qApp->removeEventFilter(this);
}

void DICOMShortcuts::setActions(DICOMShortcutActions actions) { actions_ = std::move(actions); }

bool DICOMShortcuts::editingText(QWidget* window) const {
    // Asks for the window's focus widget and not the receiver of the press, so a press delivered
    // elsewhere in the window is still refused while a field has the focus.
    QWidget* focus = window ? window->focusWidget() : nullptr;
    if (!focus) return false;
    if (textWidget(focus)) return true;
    // Covers custom widgets that accept an input method: they count as editing only while a
    // composition is open in them.
    if (focus->testAttribute(Qt::WA_InputMethodEnabled) && composing_ == focus) return true;
    return textRole(focus);
}

bool DICOMShortcuts::mayTake(const QKeyEvent& event, QObject* receiver) const {
    // The pointer clears itself when the screen is destroyed, and from then on no press is taken.
    if (!screen_) return false;
    // Widgets only: a press reaches the window object first and then its focus widget.
    auto* target = qobject_cast<QWidget*>(receiver);
    if (!target) return false;
    QWidget* window = screen_->window();
    // A dialog or second window is a window of its own, so its widgets fail the first test and
    // keep their keys.
    if (target->window() != window || !window->isActiveWindow() || !window->isVisible()) return false;
    if (!screen_->isVisible()) return false;
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) return false;
    if (event.modifiers().testFlag(Qt::MetaModifier)) return false;
    return !editingText(window);
}

std::optional<DICOMKeyCommand> DICOMShortcuts::commandFor(const QKeyEvent& event, QObject* receiver) const {
    if (!mayTake(event, receiver)) return std::nullopt;
    // The context tells the decision whether these four actions are set; the other two are checked
    // on its answer below.
    const DICOMKeyContext context = keyContext(*workspace_, bool(actions_.exportPNG), bool(actions_.showArchive),
                                               bool(actions_.showWindow), bool(actions_.showPACS));
    std::optional<DICOMKeyCommand> command = decideKey(keyPressOf(event), context);
    // The help sheet and the full-screen switch are actions of the screen too.
    if (command && command->action == DICOMKeyAction::showHelp && !actions_.showHelp) return std::nullopt;
    if (command && command->action == DICOMKeyAction::toggleFullScreen && !actions_.toggleFullScreen)
        return std::nullopt;
    return command;
}

bool DICOMShortcuts::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::InputMethod: {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            // A non-empty preedit text means a composition is running in this widget. An empty one
            // ends it only for the same widget, so an event from another cannot clear the record.
            // The event itself is passed on in either case.
            if (!input->preeditString().isEmpty())
                composing_ = watched;
            else if (composing_ == watched)
                composing_ = nullptr;
            break;
        }
        case QEvent::ShortcutOverride: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Accepting the override makes Qt deliver the press as an ordinary key press instead
            // of firing a shortcut. The command is not performed here, or it would run twice.
            if (commandFor(*key, watched)) {
                key->accept();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            auto* key = static_cast<QKeyEvent*>(event);
            // Decided afresh, not remembered from the override, so the command fits the state at
            // this moment. Without a command the press continues to its receiver.
            if (const auto command = commandFor(*key, watched)) {
                key->accept();
                performKeyCommand(*command, *workspace_, actions_);
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace varnholt
