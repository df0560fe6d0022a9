#pragma once
// One grey picture of the body surface with a record's drawable sites on it: a dot per
// point site, a polyline per path site, each placed by the picture's projection. A site
// with a vertex that has no mark is left out. Draws itself at any displayed size, the
// chosen site on top, and finds the site nearest to a click.
#include <QImage>
#include <QLocale>
#include <QPainterPath>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pain/pain_atlas.h"
#include "pain/pain_history.h"
#include "platform/timestamp_time.h"

class QPainter;

namespace varnholt {

class PainDrawing {
public:
    /// How far from a click (in points) a site is still hit.
    static constexpr double kHitDistance = 17;

    struct Shape {
        std::string id;               ///< the site's
        std::vector<QPointF> points;  ///< unit-square picture points, in vertex order
        QString measurement;          ///< the caption of the chosen site
        bool recorded = false;        ///< a mark rests on the record's own coordinates
    };

    /// Throws AtlasError when the picture cannot be made of the projection's pixels.
    PainDrawing(std::shared_ptr<const PainAtlas::Projection> projection, const std::vector<PainHistory::Site>& sites,
                const std::vector<std::optional<PainAtlas::Mark>>& marks, const QLocale& locale = platform::russianLocale());

    const QImage& image() const { return image_; }
    const PainAtlas::Projection& projection() const { return *projection_; }
    const std::vector<Shape>& shapes() const { return shapes_; }
    /// The shape of site `id`, or nothing.
    const Shape* shape(const std::optional<std::string>& id) const;

    /// Strokes every shape on a canvas of `size`, the shapes of `selected` last.
    void draw(QPainter& painter, QSizeF size, const std::optional<std::string>& selected) const;
    /// A one-point shape is the circle of radius 4 around it, any other the polyline.
    static QPainterPath path(const Shape& shape, QSizeF size);
    /// The site nearest to `point` on a picture of `size`, within kHitDistance; ties keep
    /// the earlier site.
    std::optional<std::string> nearest(QPointF point, QSizeF size) const;

private:
    std::shared_ptr<const PainAtlas::Projection> projection_;
    QImage image_;
    std::vector<Shape> shapes_;
};

}  // namespace varnholt
