#pragma once
// The field source of one field screen: the field's geometry store and its preparation
// steps behind one serial queue. Every call is asynchronous and reports on the
// receiver's thread.
namespace varnholt {

class MRIFieldSource {
public:
    MRIFieldSource();
    ~MRIFieldSource();
};

}  // namespace varnholt
