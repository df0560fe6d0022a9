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
#include <cstddef>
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
    /// One job: its revision token, its task, the viewer it works for and what it tidies
    /// up when it ends (before a failure is reported).
    struct Run {
        QUuid token;
        platform::TaskHandle task;
        CabinetViewer viewer;
        std::function<void()> tidy;
    };
    using Operation = std::function<void(const Run& run)>;
    struct State;
    struct Receipt;

    // cabinet_jobs.cpp
    /// Cancels the running job and starts `operation` as the latest one, on the next turn
    /// of the event loop.
    void start(const CabinetViewer& viewer, Operation operation, std::function<void()> tidy = {});
    /// When `run`'s task was cancelled, ends the job (reporting nothing) and answers true.
    bool stopped(const Run& run);
    /// Ends `run`: tidies up, reports `error` through fail() unless it is a cancellation or
    /// a newer job or selection took over, and, while `run` is the latest, clears busy, the
    /// handle and the progress line.
    void finish(const Run& run, std::exception_ptr error = nullptr);
    void fail(std::exception_ptr error, const CabinetViewer& viewer);
    /// The continuation of an awaited call: stops when the job was cancelled, else runs
    /// `next`; what `next` throws ends the job.
    template <class T>
    std::function<void(T)> resume(const Run& run, std::function<void(T)> next) {
        return [this, run, next = std::move(next)](T value) {
            if (stopped(run)) return;
            try {
                next(std::move(value));
            } catch (...) {
                finish(run, std::current_exception());
            }
        };
    }
    std::function<void()> resume(const Run& run, std::function<void()> next);
    /// The error path of an awaited call: ends the job with the error.
    std::function<void(std::exception_ptr)> failure(const Run& run);

    // cabinet_connect.cpp: the steps of the connect job after the pair is made
    void awaitApproval(const Run& run, std::shared_ptr<OmbriskSession> session);
    void readRoles(const Run& run, std::shared_ptr<OmbriskSession> session, std::string account);

    // cabinet_receive.cpp: the steps of the receive job
    void download(const Run& run, std::shared_ptr<Receipt> receipt, std::size_t index);
    void openReceived(const Run& run, std::shared_ptr<Receipt> receipt);
    void handOver(const Run& run, std::shared_ptr<Receipt> receipt);

    /// Stores `value` and notifies `changed` (and connectedChanged when that flips) unless
    /// the field holds it already.
    template <class T>
    void assign(T& field, T value, void (CabinetWorkspace::*changed)()) {
        if (field == value) return;
        const bool wasConnected = connected();
        field = std::move(value);
        emit(this->*changed)();
        if (connected() != wasConnected) emit connectedChanged();
    }
    void setPending(std::optional<OmbriskSession::Pairing> pending);

    std::unique_ptr<State> state_;
};

}  // namespace varnholt
