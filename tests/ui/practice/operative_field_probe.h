#pragma once
// The operative view's field as a user sees it on the display: where a point of the field
// lands in the view through the preview camera, and clicks there.
#include <QPointF>
#include <QTest>
#include <QVector3D>

#include <gtest/gtest.h>

#include "practice/field_factory.h"
#include "practice/operative_view.h"
#include "scene/scene_camera.h"
#include "scene/scene_view.h"

namespace varnholt::test {

struct OperativeFieldProbe {
    scene::SceneView* sceneView = nullptr;
    scene::Entity* root = nullptr;    ///< the field, zoomed and shifted with the model
    scene::Entity* camera = nullptr;  ///< the preview camera beside it

    /// Finds the parts of `view`'s scene; fails the test when one is missing.
    void attach(const OperativeView& view) {
        sceneView = view.findChild<scene::SceneView*>();
        ASSERT_NE(sceneView, nullptr);
        ASSERT_NE(sceneView->content(), nullptr);
        root = sceneView->content()->find(kFieldRootName);
        camera = sceneView->content()->find("previewCamera");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(camera, nullptr);
    }

    /// Where the world point `world` is shown, in the scene view's coordinates.
    QPointF shown(const QVector3D& world) const {
        return scene::projectToView(camera->worldMatrix(), *camera->camera(), QSizeF(sceneView->size()), world);
    }
    /// The centre of the target marker, in world coordinates.
    QVector3D markerInWorld() const { return root->find(kTrainingTargetName)->worldMatrix().map(QVector3D()); }
    void click(const QPointF& point) const { QTest::mouseClick(sceneView, Qt::LeftButton, {}, point.toPoint()); }
    /// A click on the centre of the target marker as the view shows it now.
    void clickMarker() const { click(shown(markerInWorld())); }
};

}  // namespace varnholt::test
