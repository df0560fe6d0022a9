#pragma once
// A two-way binding to one value the review widgets edit but do not own: reading gives
// the owner's current value, writing hands a new value to the owner.
#include <functional>
#include <utility>

namespace varnholt {

template <class T>
struct MRIReviewBinding {
    std::function<T()> get;
    std::function<void(T)> set;
};

}  // namespace varnholt
