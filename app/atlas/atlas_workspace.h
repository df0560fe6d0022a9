#pragma once
// The model of the anatomy atlas screen. It loads the three atlas files once, when it is
// made, and keeps the catalogue, the terminology, the labels, the mapped vertex file and
// every mesh read so far; it holds the screen's state (search text, list tab, region,
// direction, selection, label switch, error) and derives from it the two lists, the meshes
// of the scene, the key that tells the scene when to rebuild and the camera's framing.
// UI thread only. Writing a value equal to the current one emits nothing.
#include <QObject>
#include <QString>
#include <QVector3D>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "atlas/anatomy_atlas.h"
#include "atlas/anatomy_geometry.h"
#include "atlas/atlas_projection.h"
#include "platform/resource_bundle.h"
#include "support/mapped_file.h"

namespace varnholt {

/// The regions of the scene.
inline constexpr char kAtlasRegionSegment[] = "L5–S1";
inline constexpr char kAtlasRegionLumbar[] = "Поясничный отдел";
inline constexpr char kAtlasRegionSelected[] = "Выбранная структура";
/// The mesh selected at first, and again when a region change loses the selection.
inline constexpr char kAtlasDefaultSelection[] = "FJ3168";

class AtlasWorkspace final : public QObject {
    Q_OBJECT

public:
    /// Loads the atlas files from `resources`; a failure is kept in error(), never thrown.
    explicit AtlasWorkspace(const ResourceBundle& resources, QObject* parent = nullptr);
    ~AtlasWorkspace() override;

    // ---- loaded once ----
    const std::optional<AnatomyAtlas>& catalog() const { return catalog_; }
    const std::optional<AnatomyTerminology>& terminology() const { return terminology_; }
    /// Labels by mesh id; empty without both JSON files.
    const std::map<std::string, AnatomyLabel>& annotations() const { return annotations_; }
    /// The vertex file; empty when it was not loaded.
    std::span<const std::byte> binary() const;
    /// Whether the vertex file was loaded (it may still be empty or damaged). Without it the
    /// loading error in error() says why no mesh can be read.
    bool hasVertexFile() const { return binary_ != nullptr; }

    // ---- observed state ----
    const QString& query() const { return query_; }
    void setQuery(const QString& query);
    /// 0 the structure list, 1 the term list.
    int tab() const { return tab_; }
    void setTab(int tab);
    const QString& region() const { return region_; }
    void setRegion(const QString& region);
    AtlasProjection projection() const { return projection_; }
    void setProjection(AtlasProjection projection);
    const std::string& selectedID() const { return selectedID_; }
    void setSelectedID(const std::string& id);
    const std::optional<QString>& error() const { return error_; }
    void setError(const std::optional<QString>& error);
    bool labels() const { return labels_; }
    void setLabels(bool labels);

    // ---- derived, computed on every call ----
    /// The structure list: every mesh for the empty query, else the labelled meshes whose
    /// label matches it; catalogue order.
    std::vector<const AnatomyMesh*> filtered() const;
    /// The term list: every term for the empty query, else those whose search text holds
    /// the whole query, letter case aside; file order.
    std::vector<const AnatomyTerm*> terms() const;
    /// The meshes of the scene for the region; catalogue order.
    std::vector<const AnatomyMesh*> visible() const;
    /// Selects the mesh; shows it alone ("Выбранная структура") when the region lacks it.
    void select(const std::string& id);
    /// The visible ids joined by ",", ":", the selection, ":", the direction's title.
    std::string sceneKey() const;
    /// The mean of the visible meshes' centres in the scene frame (metres, y up); zero
    /// without visible meshes.
    QVector3D center() const;
    /// The largest distance of a visible mesh's stored corner from center(), at least
    /// 0.06 m; 0.1 without visible meshes.
    float extent() const;

    /// The mesh's geometry, read from the vertex file on first use and kept for the life
    /// of the workspace. Throws AtlasError when it cannot be read (nothing is kept then).
    const AnatomyGeometry& geometry(const AnatomyMesh& mesh);

    /// A catalogue point (mm, +z to the head, +y to the back) in the scene frame: metres
    /// with y up, (x, z, −y) / 1000.
    static QVector3D scenePoint(const AtlasPoint& point);

signals:
    void queryChanged();
    void tabChanged();
    void regionChanged();
    void projectionChanged();
    void selectedIDChanged();
    void errorChanged();
    void labelsChanged();

private:
    void load(const ResourceBundle& resources);

    std::optional<AnatomyAtlas> catalog_;
    std::optional<AnatomyTerminology> terminology_;
    std::map<std::string, AnatomyLabel> annotations_;
    std::vector<std::string> termSearchTexts_;  ///< lower-cased, one per term
    std::shared_ptr<const MappedFile> binary_;
    std::map<std::string, AnatomyGeometry> cache_;

    QString query_;
    int tab_ = 0;
    QString region_ = QString::fromUtf8(kAtlasRegionSegment);
    AtlasProjection projection_ = AtlasProjection::posterior;
    std::string selectedID_ = kAtlasDefaultSelection;
    std::optional<QString> error_;
    bool labels_ = true;
};

}  // namespace varnholt
