#pragma once
// A setter that records what patch apply and project load send, and a
// channel with every parameter drawn at random.

#include <vector>

#include "framework/params/param_setter.h"
#include "params/channel_params.h"
#include "support/dsp_probe.h"

namespace varek::test {

struct SetterCall {
    enum class Kind { Begin, Set, End };
    Kind kind;
    const Param* param;
    float normalized;
};

// Records every call and, like the host would, stores each set value.
class RecordingSetter final : public ParamSetter {
public:
    void begin_set_parameter(Param& param) override {
        calls.push_back({SetterCall::Kind::Begin, &param, 0.f});
    }
    void set_parameter_normalized(Param& param, float normalized) override {
        calls.push_back({SetterCall::Kind::Set, &param, normalized});
        param.set_normalized_value(normalized);
    }
    void end_set_parameter(Param& param) override { calls.push_back({SetterCall::Kind::End, &param, 0.f}); }

    std::vector<const Param*> set_params() const {
        std::vector<const Param*> out;
        for (const auto& c : calls) {
            if (c.kind == SetterCall::Kind::Set) out.push_back(c.param);
        }
        return out;
    }

    std::vector<SetterCall> calls;
};

// Every parameter of the channel (both layers) at a random value.
inline void randomize_channel(ChannelParams& channel, std::uint64_t seed) {
    SeededRandom rng(seed);
    for_each_param(channel, [&](Param& p) { p.set_normalized_value(rng.uniform(0.f, 1.f)); });
}

}  // namespace varek::test
