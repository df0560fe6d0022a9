#include "atlas/atlas_workspace.h"

#include <QFile>

#include <algorithm>
#include <system_error>

#include "atlas/atlas_data_error.h"
#include "atlas/atlas_resources.h"
#include "dicom/unicode_names.h"
#include "platform/failure_text.h"
#include "support/whole_file_read.h"

namespace varnholt {

namespace {

/// Why the atlas did not load, in words that follow "Не удалось открыть данные атласа: ".
class LoadFailure {
public:
    explicit LoadFailure(QString description) : description_(std::move(description)) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

QString fileName(const char* name, const char* extension) {
    return QStringLiteral("«%1.%2»").arg(QString::fromUtf8(name), QString::fromUtf8(extension));
}

std::filesystem::path locate(const ResourceBundle& resources, const char* name, const char* extension) {
    const std::optional<QString> path = resources.path(QString::fromUtf8(name), QString::fromUtf8(extension));
    if (!path) throw LoadFailure(QStringLiteral("в данных программы нет файла %1.").arg(fileName(name, extension)));
    return std::filesystem::path(QFile::encodeName(*path).toStdString());
}

LoadFailure unreadable(const char* name, const char* extension, const std::system_error& error) {
    return LoadFailure(
        QStringLiteral("файл %1 не прочитан. %2").arg(fileName(name, extension), platform::errorText(error)));
}

/// The decoded JSON resource; every failure as a LoadFailure.
template <typename Record>
Record decodeResource(const ResourceBundle& resources, const char* name, const char* extension) {
    const std::filesystem::path path = locate(resources, name, extension);
    std::string text;
    try {
        text = readWholeFile(path);
    } catch (const std::system_error& error) {
        throw unreadable(name, extension, error);
    }
    try {
        return Record::decode(text);
    } catch (const AtlasDataError& error) {
        throw LoadFailure(
            QStringLiteral("файл %1 повреждён: %2.").arg(fileName(name, extension), QString::fromUtf8(error.what())));
    }
}

bool hasID(const std::vector<const AnatomyMesh*>& meshes, const std::string& id) {
    return std::any_of(meshes.begin(), meshes.end(), [&](const AnatomyMesh* mesh) { return mesh->id == id; });
}

bool isSegmentMesh(const std::string& id) {
    static const std::array<std::string_view, 5> kSegment{"FJ3165", "FJ3168", "FJ3216", "FJ3217", "FJ3393"};
    return std::find(kSegment.begin(), kSegment.end(), id) != kSegment.end();
}

/// The mean of the meshes' centres in the scene frame; zero for none.
QVector3D centerOf(const std::vector<const AnatomyMesh*>& meshes) {
    if (meshes.empty()) return {};
    QVector3D sum;
    for (const AnatomyMesh* mesh : meshes) sum += AtlasWorkspace::scenePoint(mesh->center());
    return sum / float(meshes.size());
}

template <typename T>
bool assign(T& field, const T& value) {
    if (field == value) return false;
    field = value;
    return true;
}

}  // namespace

AtlasWorkspace::AtlasWorkspace(const ResourceBundle& resources, QObject* parent) : QObject(parent) {
    try {
        load(resources);
    } catch (const LoadFailure& failure) {
        error_ = QStringLiteral("Не удалось открыть данные атласа: ") + failure.description();
    }
}

AtlasWorkspace::~AtlasWorkspace() = default;

void AtlasWorkspace::load(const ResourceBundle& resources) {
    catalog_ = decodeResource<AnatomyAtlas>(resources, kAtlasCatalogueName, kAtlasCatalogueExtension);
    terminology_ = decodeResource<AnatomyTerminology>(resources, kAtlasTerminologyName, kAtlasTerminologyExtension);
    annotations_ = catalog_->labels(*terminology_);
    termSearchTexts_.reserve(terminology_->items.size());
    for (const AnatomyTerm& term : terminology_->items) termSearchTexts_.push_back(lowerCased(term.searchable()));
    const std::filesystem::path vertices = locate(resources, kAtlasVertexFileName, kAtlasVertexFileExtension);
    try {
        binary_ = MappedFile::open(vertices);
    } catch (const std::system_error& error) {
        throw unreadable(kAtlasVertexFileName, kAtlasVertexFileExtension, error);
    }
}

std::span<const std::byte> AtlasWorkspace::binary() const {
    return binary_ ? binary_->bytes() : std::span<const std::byte>{};
}

void AtlasWorkspace::setQuery(const QString& query) {
    if (assign(query_, query)) emit queryChanged();
}

void AtlasWorkspace::setTab(int tab) {
    if (assign(tab_, tab)) emit tabChanged();
}

void AtlasWorkspace::setRegion(const QString& region) {
    if (assign(region_, region)) emit regionChanged();
}

void AtlasWorkspace::setProjection(AtlasProjection projection) {
    if (assign(projection_, projection)) emit projectionChanged();
}

void AtlasWorkspace::setSelectedID(const std::string& id) {
    if (assign(selectedID_, id)) emit selectedIDChanged();
}

void AtlasWorkspace::setError(const std::optional<QString>& error) {
    if (assign(error_, error)) emit errorChanged();
}

void AtlasWorkspace::setLabels(bool labels) {
    if (assign(labels_, labels)) emit labelsChanged();
}

std::vector<const AnatomyMesh*> AtlasWorkspace::filtered() const {
    std::vector<const AnatomyMesh*> meshes;
    if (!catalog_) return meshes;
    const std::string query = query_.toStdString();
    for (const AnatomyMesh& mesh : catalog_->meshes) {
        if (!query.empty()) {
            const auto label = annotations_.find(mesh.id);
            if (label == annotations_.end() || !label->second.matches(query)) continue;
        }
        meshes.push_back(&mesh);
    }
    return meshes;
}

std::vector<const AnatomyTerm*> AtlasWorkspace::terms() const {
    std::vector<const AnatomyTerm*> terms;
    if (!terminology_) return terms;
    const std::string query = lowerCased(query_.toStdString());
    for (std::size_t at = 0; at < terminology_->items.size(); ++at)
        if (query.empty() || termSearchTexts_[at].find(query) != std::string::npos)
            terms.push_back(&terminology_->items[at]);
    return terms;
}

std::vector<const AnatomyMesh*> AtlasWorkspace::visible() const {
    std::vector<const AnatomyMesh*> meshes;
    if (!catalog_) return meshes;
    const std::string region = region_.toStdString();
    for (const AnatomyMesh& mesh : catalog_->meshes) {
        const bool shown = region == kAtlasRegionLumbar     ? mesh.lumbosacral
                           : region == kAtlasRegionSelected ? mesh.id == selectedID_
                                                            : isSegmentMesh(mesh.id);
        if (shown) meshes.push_back(&mesh);
    }
    return meshes;
}

void AtlasWorkspace::select(const std::string& id) {
    setSelectedID(id);
    if (!hasID(visible(), id)) setRegion(QString::fromUtf8(kAtlasRegionSelected));
}

std::string AtlasWorkspace::sceneKey() const {
    std::string key;
    for (const AnatomyMesh* mesh : visible()) {
        if (!key.empty()) key += ',';
        key += mesh->id;
    }
    key += ':';
    key += selectedID_;
    key += ':';
    key += rawValue(projection_);
    return key;
}

QVector3D AtlasWorkspace::scenePoint(const AtlasPoint& point) {
    return QVector3D(point[0], point[2], -point[1]) / 1000.0f;
}

QVector3D AtlasWorkspace::center() const { return centerOf(visible()); }

float AtlasWorkspace::extent() const {
    constexpr float kEmptyExtent = 0.1f;
    constexpr float kSmallestExtent = 0.06f;
    const std::vector<const AnatomyMesh*> meshes = visible();
    if (meshes.empty()) return kEmptyExtent;
    const QVector3D middle = centerOf(meshes);
    float largest = 0;
    for (const AnatomyMesh* mesh : meshes)
        for (const AtlasPoint& corner : mesh->bounds)
            largest = std::max(largest, scenePoint(corner).distanceToPoint(middle));
    return std::max(largest, kSmallestExtent);
}

const AnatomyGeometry& AtlasWorkspace::geometry(const AnatomyMesh& mesh) {
    if (const auto found = cache_.find(mesh.id); found != cache_.end()) return found->second;
    return cache_.emplace(mesh.id, AnatomyGeometry(binary(), mesh)).first->second;
}

}  // namespace varnholt
