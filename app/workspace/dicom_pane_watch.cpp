/*
 * Ties a set of signal connections to one pane at a time: a switch runs clear() before the new
 * pane is stored, so connections_ refers only to signals of the current pane_.
 */
#include "workspace/dicom_pane_watch.h"

namespace varnholt {

bool DICOMPaneWatch::follow(const DICOMPaneRef& pane, std::initializer_list<Signal> changes, const QObject* context,
                            const std::function<void()>& react) {
    // A repeated pane returns before `changes` is read, so different signals or another `react`
    // passed with it are ignored.
    if (pane == pane_) return false;
    clear();
    pane_ = pane;
    for (Signal change : changes) also(change, context, react);
    return true;
}

void DICOMPaneWatch::also(Signal signal, const QObject* context, const std::function<void()>& react) {
    if (pane_) connections_.push_back(QObject::connect(pane_.get(), signal, context, react));
}

void DICOMPaneWatch::clear() {
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    connections_.clear();
    pane_.reset();
}

}  // namespace varnholt
