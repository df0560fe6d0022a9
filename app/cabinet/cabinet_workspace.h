#pragma once
// Controller of the cabinet section: pairs the desktop with a cabinet account, reads its
// lists and details, shows the account's own images or a chart patient's, fetches the
// pain history for the pain maps, receives files into the DICOM viewer or a preview, and
// disconnects. UI thread only. It owns the current session and replaces it whenever the
// session ends; it runs one job at a time, and a revision makes sure only the latest job
// cleans up or reports a failure. Every operation gets the viewer, because clearing the
// selection also closes the DICOM study the cabinet opened.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/cabinet_records.h"
#include "cabinet/cabinet_viewer.h"
#include "cabinet/ombrisk_images.h"
#include "cabinet/ombrisk_session.h"
#include "platform/tasks/task_handle.h"

namespace varnholt {

class CabinetWorkspace final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)

public:
    /// The general sentence of every failure that is not the session's own.
    static constexpr const char* kGeneralFailure =
        "Не удалось подтвердить доступ или проверить ответ сервера. Обновите список.";

    explicit CabinetWorkspace(CabinetSessionOptions options = {}, QObject* parent = nullptr);
    ~CabinetWorkspace() override;

    // ---- observed state ----
    const std::optional<OmbriskSession::Pairing>& pending() const;
    const std::string& subject() const;
    const std::optional<CabinetCapabilities>& capabilities() const;
    CabinetKind tab() const;
    const std::vector<CabinetEntry>& items() const;
    const std::optional<CabinetEntry>& selected() const;
    const std::optional<std::string>& next() const;
    bool limited() const;
    const std::optional<CabinetDetail>& detail() const;
    bool busy() const;
    const QString& note() const;
    const std::optional<QByteArray>& pdf() const;
    const std::optional<QImage>& preview() const;
    const std::optional<OmbriskImages>& images() const;
    bool personal() const;
    const QString& receiving() const;

    /// A signed-in subject and known roles.
    bool connected() const;
    /// The list kinds the roles allow: patients, charts, plans for a doctor, then projects
    /// for a researcher.
    std::vector<CabinetKind> tabs() const;
    /// The current session (the web chart reads its cookies).
    const std::shared_ptr<OmbriskSession>& session() const;

    // ---- what the screens write ----
    void setNote(const QString& note);
    void closePDF();
    void closePreview();

    // ---- operations ----
    /// Ends the current session, then pairs anew.
    void connectAccount(const CabinetViewer& viewer);
    void list(CabinetKind kind, const CabinetViewer& viewer, bool more);
    void choose(const CabinetEntry& entry, const CabinetViewer& viewer);
    void gallery(const CabinetViewer& viewer, bool doctor);
    /// One pain-history resource of the selected grant; not a job. Reports on the UI thread
    /// (nothing once `receiver` is gone): the bytes, or SessionError / Cancelled / another error.
    void fetchPain(std::string path, std::string grant, const CabinetViewer& viewer, QObject* receiver,
                   const platform::TaskHandle& task, std::function<void(std::string)> onValue,
                   std::function<void(std::exception_ptr)> onError);
    /// Downloads, checks and opens `files`: a single PDF or photo as a preview, anything
    /// else in the DICOM viewer.
    void receive(std::vector<CabinetFile> files, const CabinetViewer& viewer);
    void end(const CabinetViewer& viewer);
    void clearSelection(const CabinetViewer& viewer);

signals:
    void connectedChanged();
    void pendingChanged();
    void subjectChanged();
    void capabilitiesChanged();
    void tabChanged();
    void itemsChanged();
    void selectedChanged();
    void nextChanged();
    void limitedChanged();
    void detailChanged();
    void busyChanged();
    void noteChanged();
    void pdfChanged();
    void previewChanged();
    void imagesChanged();
    void personalChanged();
    void receivingChanged();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace varnholt
