#include "workspace/dicom_import_job.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include <openssl/evp.h>

#include <condition_variable>
#include <fmt/format.h>
#include <memory>
#include <mutex>
#include <set>
#include <system_error>

#include "dicom/dicom_error.h"
#include "support/file_url.h"

namespace fs = std::filesystem;

namespace varnholt {

ScannedStudy scanStudy(const std::vector<fs::path>& sources, const DICOMImport::Progress& progress,
                       std::stop_token stop) {
    std::vector<std::string> urls;
    urls.reserve(sources.size());
    for (const auto& source : sources) urls.push_back(fileURL(source));
    ScannedStudy study;
    study.result = DICOMImport::scan(urls, progress, stop);
    study.series = DICOMSeries::group(study.result.documents);
    return study;
}

namespace {

// Signals the waiting scan when the posted report is destroyed: after it has run, or
// unrun when Qt drops it because the application is going away.
struct ReportDone {
    std::mutex mutex;
    std::condition_variable_any changed;
    bool done = false;
};

struct ReportSignal {
    std::shared_ptr<ReportDone> state;
    ~ReportSignal() {
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
        }
        state->changed.notify_all();
    }
};

}  // namespace

DICOMImport::Progress progressOnMainThread(QObject* receiver, std::function<void(int, int)> report,
                                           std::stop_token stop) {
    QPointer<QObject> target(receiver);
    return [target, report = std::move(report), stop](int done, int total) {
        QCoreApplication* application = QCoreApplication::instance();
        if (application == nullptr || QThread::currentThread() == application->thread()) {
            if (target) report(done, total);
            return;
        }
        auto state = std::make_shared<ReportDone>();
        {
            auto signal = std::make_shared<ReportSignal>(state);
            // The target is only looked at on the main thread, where it lives.
            QMetaObject::invokeMethod(
                application,
                [signal, target, report, done, total] {
                    if (target) report(done, total);
                },
                Qt::QueuedConnection);
        }
        std::unique_lock lock(state->mutex);
        state->changed.wait(lock, stop, [&] { return state->done; });
    };
}

void requireSeries(const ScannedStudy& study) {
    if (!study.series.empty()) return;
    const auto& result = study.result;
    throw DICOMError(fmt::format(
        "В источнике не найдено поддерживаемых DICOM-изображений. Файлы: {}, другие DICOM-объекты: {}, "
        "недоступные ссылки DICOMDIR: {}. Ссылка должна вести на DICOM или ZIP, а не на веб-страницу",
        result.examined, result.nonImage, result.missingReferences));
}

void requireExpectedIdentity(const std::vector<DICOMDocumentRef>& documents,
                             const std::optional<std::string>& expectedStudyUID,
                             const std::optional<std::string>& expectedSeriesUID) {
    if (!expectedStudyUID) return;
    const auto matches = [](const DICOMDocument& document, std::string_view key, const std::string& expected) {
        const auto value = document.tag(key);
        return value && *value == expected;
    };
    for (const auto& document : documents) {
        const bool ok = !document->tags.empty() && matches(*document, "0020000d", *expectedStudyUID) &&
                        (!expectedSeriesUID || matches(*document, "0020000e", *expectedSeriesUID));
        if (!ok) throw DICOMError("PACS вернул снимки другого исследования или серии. Загрузка отклонена.");
    }
}

std::optional<std::string> fileSHA256(const fs::path& file, std::uintmax_t maximumSize) {
    QFile input(QString::fromStdString(file.string()));
    if (!input.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = input.size();
    if (size < 0 || static_cast<std::uintmax_t>(size) > maximumSize) return std::nullopt;

    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    bool hashed = false;
    if (size == 0) {
        hashed = EVP_Digest("", 0, digest, &length, EVP_sha256(), nullptr) == 1;
    } else if (uchar* bytes = input.map(0, size)) {
        hashed = EVP_Digest(bytes, static_cast<size_t>(size), digest, &length, EVP_sha256(), nullptr) == 1;
        input.unmap(bytes);
    } else {
        const QByteArray contents = input.readAll();
        hashed = contents.size() == size &&
                 EVP_Digest(contents.constData(), static_cast<size_t>(size), digest, &length, EVP_sha256(), nullptr) == 1;
    }
    if (!hashed) return std::nullopt;

    std::string text;
    text.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) text += fmt::format("{:02x}", digest[i]);
    return text;
}

bool isTeachingArchive(const std::vector<fs::path>& sources, std::string_view digest) {
    if (sources.size() != 1 || sources.front().filename() != teachingArchiveName) return false;
    try {
        const auto computed = fileSHA256(sources.front(), teachingArchiveMaximumSize);
        return computed && *computed == digest;
    } catch (const std::exception&) {
        return false;
    }
}

std::string importSummary(const ScannedStudy& study) {
    std::set<std::string> studies;
    for (const auto& series : study.series) studies.insert(series.first().studyID());
    const auto& result = study.result;
    std::string text = fmt::format("Исследований: {} · серий: {} · файлов DICOM: {}", studies.size(),
                                   study.series.size(), result.documents.size());
    if (result.missingReferences > 0)
        text += fmt::format(" · отсутствуют файлы DICOMDIR: {}", result.missingReferences);
    if (result.nonImage > 0)
        text += fmt::format(" · документов/прочих объектов: {} (не отображаются)", result.nonImage);
    return text;
}

std::string sourceLabel(const std::vector<fs::path>& sources) {
    if (sources.size() != 1) return fmt::format("Выбрано источников: {}", sources.size());
    fs::path source = sources.front().lexically_normal();
    if (source.filename().empty()) source = source.parent_path();  // "folder/" names the folder
    return source.filename().string();
}

std::string scanStatus(int done, int total) {
    return fmt::format("Проверено {} из {} файлов", done, total);
}

double scanProgress(int done, int total) {
    return static_cast<double>(done) / static_cast<double>(total < 2 ? 1 : total);
}

namespace {

fs::path resolved(const fs::path& path) {
    std::error_code error;
    fs::path result = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error) result = fs::absolute(path, error).lexically_normal();
    if (result.filename().empty()) result = result.parent_path();
    return result;
}

}  // namespace

bool liesWithin(const fs::path& location, const fs::path& folder) {
    const fs::path inner = resolved(location);
    const fs::path outer = resolved(folder);
    auto a = outer.begin();
    auto b = inner.begin();
    for (; a != outer.end(); ++a, ++b) {
        if (b == inner.end() || *a != *b) return false;
    }
    return true;
}

OwnedLocations splitOwnedLocations(const std::vector<fs::path>& owned, const std::vector<fs::path>& sources) {
    OwnedLocations split;
    for (const auto& location : owned) {
        bool holdsSource = false;
        for (const auto& source : sources) holdsSource = holdsSource || liesWithin(source, location);
        (holdsSource ? split.kept : split.released).push_back(location);
    }
    return split;
}

void removeLocations(const std::vector<fs::path>& locations) {
    for (const auto& location : locations) {
        std::error_code ignored;
        fs::remove_all(location, ignored);
    }
}

}  // namespace varnholt
