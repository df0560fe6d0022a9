/*
 * Lays out the link sheet and keeps it in step with the workspace, which owns the link. Typing
 * goes to setRemoteURL, and the workspace's change signal leads back to refresh, which updates the
 * text box and the download button. A link changed elsewhere therefore appears here by the same
 * path.
 */
#include "dicom_screen/dicom_link_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "net/dicom_url_download.h"
#include "theme/corvasse_button.h"
#include "theme/corvasse_input.h"
#include "theme/corvasse_theme.h"
#include "theme/symbol_icon.h"
#include "theme/theme_fonts.h"
#include "theme/theme_widgets.h"
#include "workspace/dicom_workspace.h"

namespace varnholt {

namespace {

constexpr int kSheetWidth = 570;

}  // namespace

bool linkAdmitted(const QString& typed) { return DICOMURLDownload::allowed(typed.trimmed().toStdString()); }

DICOMLinkSheet::DICOMLinkSheet(DICOMWorkspace* workspace, QWidget* parent) : QDialog(parent), workspace_(workspace) {
    setWindowTitle(QStringLiteral("Загрузить исследование"));
    setFixedWidth(kSheetWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(28, 28, 28, 28);
    stack->setSpacing(16);

    auto* title = new QHBoxLayout;
    title->setSpacing(8);
    const QFont titleFont = themeFont(TextStyle::title2, QFont::Bold);
    const int side = QFontMetrics(titleFont).height();
    auto* symbol = new QLabel(this);
    symbol->setPixmap(symbolPixmap(QStringLiteral("link"), {side, side}, CorvasseTheme::text(), devicePixelRatioF()));
    title->addWidget(symbol);
    title->addWidget(makeLabel(QStringLiteral("Загрузить исследование"), titleFont, CorvasseTheme::text(), this));
    title->addStretch(1);
    stack->addLayout(title);

    input_ = new CorvasseInput(this);
    input_->setPlaceholderText(QStringLiteral("https://…/study.zip"));
    stack->addWidget(input_);

    auto* advice = makeLabel(QStringLiteral("Вставьте прямую ссылку на DICOM, ZIP или адрес исследования либо серии "
                                            "DICOMweb WADO-RS. Если сервис открывает страницу входа, скачайте файл "
                                            "через его личный кабинет."),
                             themeFont(TextStyle::callout), CorvasseTheme::muted(), this);
    advice->setWordWrap(true);
    stack->addWidget(advice);

    auto* actions = new QHBoxLayout;
    cancel_ = new CorvasseButton(QStringLiteral("Отмена"), QStringLiteral("xmark"), this);
    cancel_->setAutoDefault(false);  // Return belongs to "Загрузить" alone
    download_ = new CorvasseButton(QStringLiteral("Загрузить"), QStringLiteral("arrow.down.circle.fill"), this);
    download_->setDefault(true);
    actions->addWidget(cancel_);
    actions->addStretch(1);
    actions->addWidget(download_);
    stack->addLayout(actions);

    // textEdited fires for the user's typing but not for setText, so the text written by refresh
    // does not come back as another edit.
    connect(input_, &QLineEdit::textEdited, workspace_, &DICOMWorkspace::setRemoteURL);
    connect(workspace_, &DICOMWorkspace::remoteURLChanged, this, &DICOMLinkSheet::refresh);
    // Cancelling also empties the link, whereas dismissing the sheet through done leaves it for
    // next time.
    connect(cancel_, &QPushButton::clicked, this, [this] {
        workspace_->setRemoteURL(QString());
        workspace_->setShowImportURL(false);
    });
    // A pasted link comes without separate study and series identifiers, so both are left empty.
    connect(download_, &QPushButton::clicked, this, [this] { workspace_->downloadURL(std::nullopt, std::nullopt); });
    // Shows a link the workspace already holds and sets the button before any signal arrives.
    refresh();
    input_->setFocus();
}

// accept, reject and Escape all end here, so the flag is cleared however the dialog is closed.
void DICOMLinkSheet::done(int result) {
    QDialog::done(result);
    workspace_->setShowImportURL(false);
}

void DICOMLinkSheet::refresh() {
    const QString& link = workspace_->remoteURL();
    // setText moves the cursor to the end; writing back identical text would throw it there on
    // each keystroke in the middle of a link.
    if (input_->text() != link) input_->setText(link);
    download_->setEnabled(linkAdmitted(link));
}

}  // namespace varnholt
