/*
 * Answers questions about the recorded calls with linear scans. count tallies one kind; calls_for
 * copies the calls naming a parameter, matched by its address.
 */
#include "support/editor/recording_param_setter.h"

namespace varek::test {

std::size_t RecordingParamSetter::count(ParamSetterCall::Kind kind) const {
    std::size_t n = 0;
    for (const auto& call : calls) n += call.kind == kind ? 1 : 0;
    return n;
}

std::vector<ParamSetterCall> RecordingParamSetter::calls_for(const Param& param) const {
    std::vector<ParamSetterCall> out;
    for (const auto& call : calls) {
        if (call.param == &param) out.push_back(call);
    }
    return out;
}

}  // namespace varek::test
