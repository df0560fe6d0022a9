#pragma once
// Following one pane's change signals from a view: the view names the signals it needs
// and what to do on them; moving to another pane drops the old connections first, and
// the watch drops its connections when it dies, so a pane that outlives its view never
// calls into it.
#include <QMetaObject>
#include <QObject>

#include <functional>
#include <initializer_list>
#include <vector>

#include "workspace/dicom_pane.h"

namespace varnholt {

class DICOMPaneWatch final {
public:
    using Signal = void (DICOMPane::*)();

    DICOMPaneWatch() = default;
    ~DICOMPaneWatch() { clear(); }
    DICOMPaneWatch(const DICOMPaneWatch&) = delete;
    DICOMPaneWatch& operator=(const DICOMPaneWatch&) = delete;

    /// Follows `pane` (none when null): `react` runs in `context` on each of `changes`.
    /// Changes nothing and answers false when `pane` is the one followed already.
    bool follow(const DICOMPaneRef& pane, std::initializer_list<Signal> changes, const QObject* context,
                const std::function<void()>& react);
    /// One more signal of the followed pane; nothing while no pane is followed.
    void also(Signal signal, const QObject* context, const std::function<void()>& react);
    /// Follows no pane.
    void clear();

    const DICOMPaneRef& pane() const { return pane_; }

private:
    DICOMPaneRef pane_;
    std::vector<QMetaObject::Connection> connections_;
};

}  // namespace varnholt
