#pragma once
// A parameter setter that remembers every call the editor makes (begin, set,
// end, in order) and, like a host, passes each set on to the parameter, so
// that the editor sees its own edits on the next frame.

#include <cstddef>
#include <vector>

#include "framework/params/param_setter.h"

namespace varek::test {

struct ParamSetterCall {
    enum class Kind { Begin, Set, End };
    Kind kind = Kind::Set;
    const Param* param = nullptr;
    float normalized = 0.f;  // for Set
};

class RecordingParamSetter final : public ParamSetter {
public:
    void begin_set_parameter(Param& param) override {
        calls.push_back({ParamSetterCall::Kind::Begin, &param});
    }
    void set_parameter_normalized(Param& param, float normalized) override {
        calls.push_back({ParamSetterCall::Kind::Set, &param, normalized});
        if (apply) param.set_normalized_value(normalized);
    }
    void end_set_parameter(Param& param) override { calls.push_back({ParamSetterCall::Kind::End, &param}); }

    std::size_t count(ParamSetterCall::Kind kind) const;
    // The calls that named `param`, in order.
    std::vector<ParamSetterCall> calls_for(const Param& param) const;
    void clear() { calls.clear(); }

    std::vector<ParamSetterCall> calls;
    // Off: sets are recorded but change nothing (a host that refuses).
    bool apply = true;
};

}  // namespace varek::test
