/*
 * Turns bundled JSON resources into the source and course lists and the event model. Each load
 * passes through decodeResource, which reads the bytes with readJSONResource and runs the given
 * decoder, so that a missing, unreadable or malformed resource ends in the same ResourceError. The
 * two loaders at the end catch it: one keeps the text for the user, the other returns nothing.
 */
#include "shell/lab_content.h"

#include <QFile>

#include "platform/failure_text.h"
#include "simulator/data_coding.h"

namespace varnholt {

namespace {

QString fileName(const QString& name) { return name + QStringLiteral(".json"); }

// The view borrows the array's memory, so the array must outlive the decoder call; decodeResource
// keeps it in a local for that.
std::string_view view(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

ResourceError damaged(const QString& name, const DataDecodingError& error) {
    return ResourceError(QStringLiteral("Файл ресурса «%1» повреждён: %2")
                             .arg(fileName(name), platform::errorText(error))
                             .toStdString());
}

// Decodes a resource with `decode`, turning a decoding failure into a ResourceError.
template <class Decode>
auto decodeResource(const ResourceBundle& bundle, const QString& name, Decode decode) {
    const QByteArray bytes = readJSONResource(bundle, name);
    try {
        return decode(view(bytes));
    } catch (const DataDecodingError& error) {
        throw damaged(name, error);
    }
}

}  // namespace

QByteArray readJSONResource(const ResourceBundle& bundle, const QString& name) {
    const std::optional<QString> path = bundle.path(name, u"json");
    if (!path)
        throw ResourceError(QStringLiteral("Файл ресурса «%1» не найден в сборке.").arg(fileName(name)).toStdString());
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly))
        throw ResourceError(QStringLiteral("Не удалось прочитать файл ресурса «%1»: %2")
                                .arg(fileName(name), file.errorString())
                                .toStdString());
    QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure. Without this test a partly read file would be
    // reported as damaged instead of unreadable.
    if (file.error() != QFileDevice::NoError)
        throw ResourceError(QStringLiteral("Не удалось прочитать файл ресурса «%1»: %2")
                                .arg(fileName(name), file.errorString())
                                .toStdString());
    return bytes;
}

LabContent loadLabContent(const ResourceBundle& bundle) {
    LabContent content;
    try {
        // A failure here jumps to the outer handler, so neither the optional cards nor the course
        // are tried.
        content.sources = decodeResource(bundle, QStringLiteral("catalog"), decodeSourceRecords);
        try {
            auto extra = decodeResource(bundle, QStringLiteral("ombrisk-catalog"), decodeSourceRecords);
            // Reached only when the second catalogue has decoded in full, so a bad one adds no
            // records. Records present in both catalogues are not merged.
            content.sources.insert(content.sources.end(), extra.begin(), extra.end());
        } catch (const ResourceError&) {
            // The cabinet's own cards are optional.
        }
        // If this fails after, say, 40 sources were loaded, the result holds those 40, no modules
        // and the error text.
        content.modules = decodeResource(bundle, QStringLiteral("course"), decodeCourseModules);
    } catch (const ResourceError& error) {
        content.error = platform::errorText(error);
    }
    return content;
}

std::optional<EventScheduler> loadEventModel(const ResourceBundle& bundle) {
    try {
        return decodeResource(bundle, QStringLiteral("event-model"), decodeEventScheduler);
    } catch (const ResourceError&) {
        return std::nullopt;
    }
}

}  // namespace varnholt
