#pragma once
// The editor's parameter setter for VST3 hosts: each edit takes effect at
// once (the processor reads the same parameter objects) and is reported to
// the host's component handler as the gesture it is (beginEdit,
// performEdit, endEdit), from the GUI thread as VST3 asks.
//
// Threads: the GUI thread.

#include "framework/params/host_param_table.h"
#include "framework/params/param_setter.h"
#include "framework/vst3/vst3_abi.h"

namespace varek {

class Vst3EditSetter final : public ParamSetter {
public:
    // `table` outlives the setter; `handler` returns the host's component
    // handler of the moment (or null).
    Vst3EditSetter(const HostParamTable& table, v3_component_handler** const& handler)
        : table_(table), handler_(handler) {}

    void begin_set_parameter(Param& param) override;
    void set_parameter_normalized(Param& param, float normalized) override;
    void end_set_parameter(Param& param) override;

private:
    v3_component_handler* handler(const Param& param, v3_param_id& id) const;

    const HostParamTable& table_;
    v3_component_handler** const& handler_;
};

}  // namespace varek
