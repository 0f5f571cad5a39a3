#pragma once
// How the editor changes a host parameter: through the framework, so that the
// host hears of every change as it does of an edit made with the mouse. A knob
// drag is a gesture (begin, any number of sets, end); menus, imports and patch
// loads set plain values without one.
//
// The plug-in wrappers implement this for an instance; DirectParamSetter
// writes straight into the parameter objects, for code that runs without a
// host (building a tree, tests, offline tools).

#include "framework/params/param.h"

namespace varek {

class ParamSetter {
public:
    virtual ~ParamSetter() = default;

    // GUI thread. A gesture around one or more sets of the same parameter.
    virtual void begin_set_parameter(Param& param) = 0;
    // GUI thread. Sets the parameter to a normalised value (0..1).
    virtual void set_parameter_normalized(Param& param, float normalized) = 0;
    virtual void end_set_parameter(Param& param) = 0;
};

// Whether a bulk writer (a patch apply, a project load) wraps each parameter's
// set in a gesture of its own.
enum class SetGesture : bool { None, PerParameter };

// Any thread that may write the parameters (no host is told anything).
class DirectParamSetter final : public ParamSetter {
public:
    void begin_set_parameter(Param&) override {}
    void set_parameter_normalized(Param& param, float normalized) override {
        param.set_normalized_value(normalized);
    }
    void end_set_parameter(Param&) override {}
};

// GUI thread. One normalised set, inside a gesture of its own when asked.
inline void set_parameter(ParamSetter& setter, Param& param, float normalized, SetGesture gesture) {
    if (gesture == SetGesture::PerParameter) setter.begin_set_parameter(param);
    setter.set_parameter_normalized(param, normalized);
    if (gesture == SetGesture::PerParameter) setter.end_set_parameter(param);
}

}  // namespace varek
