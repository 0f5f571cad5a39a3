#pragma once
// A small plug-in body for driving the framework without the instrument: a
// handful of parameters of every kind, one persisted field, and a record of
// every call the framework makes. Its process writes the gain parameter's
// value into every output sample, so a test can see where a change landed.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/params/bool_param.h"
#include "framework/params/enum_param.h"
#include "framework/params/float_param.h"
#include "framework/params/int_param.h"
#include "framework/plugin_definition.h"

namespace varek::test {

inline constexpr std::string_view FAKE_CHOICES[] = {"Sine", "Saw", "Square"};

struct FakeParams final : ParamsObject {
    FloatParam gain{"Gain", 0.5f, FloatRange::linear(0.f, 1.f)};
    FloatParam cutoff{"Cutoff", 1000.f, FloatRange::skewed(20.f, 20000.f, 0.25f)};
    IntParam steps{"Steps", 16, 1, 64};
    BoolParam enabled{"Enabled", true};
    EnumParam wave{"Wave", FAKE_CHOICES, 0};

    mutable std::mutex fields_mutex;
    std::string notes = "default notes";  // persisted as "notes"

    ParamMap param_map() override {
        return {{"gain", {ParamKind::Float, &gain}, ""},
                {"cutoff_1", {ParamKind::Float, &cutoff}, "Channels 1/Filter"},
                {"steps_1", {ParamKind::Int, &steps}, "Channels 1"},
                {"enabled", {ParamKind::Bool, &enabled}, ""},
                {"wave_1", {ParamKind::Enum, &wave}, "Channels 1/Voice A"}};
    }
    PersistedFields serialize_persisted_fields() const override {
        std::lock_guard lock(fields_mutex);
        return {{"notes", notes}};
    }
    void deserialize_persisted_fields(const PersistedFields& fields) override {
        std::lock_guard lock(fields_mutex);
        if (auto it = fields.find("notes"); it != fields.end()) notes = it->second;
    }
    struct Prepared final : PreparedFields {
        std::optional<std::string> notes;
    };
    std::unique_ptr<PreparedFields> prepare_persisted_fields(const PersistedFields& fields) const override {
        auto prepared = std::make_unique<Prepared>();
        if (auto it = fields.find("notes"); it != fields.end()) prepared->notes = it->second;
        return prepared;
    }
    bool try_swap_prepared_fields(PreparedFields& prepared) override {
        std::unique_lock lock(fields_mutex, std::try_to_lock);
        if (!lock.owns_lock()) return false;
        auto& notes_given = static_cast<Prepared&>(prepared).notes;
        if (notes_given) std::swap(notes, *notes_given);
        return true;
    }
};

struct PieceRecord {
    std::uint32_t frames;
    float gain;
    Transport transport;
    std::vector<NoteEvent> events;
};

// What the body saw; shared with the test, which may outlive the body.
struct FakeCalls {
    std::vector<BufferConfig> initialize;
    int reset = 0;
    int deactivate = 0;
    std::vector<PieceRecord> pieces;
    std::uint32_t mxcsr_in_process = 0;
    // Notes the body sends: on which call (counting pieces from 0), timed in that piece.
    std::vector<std::pair<std::size_t, NoteEvent>> to_send;
    // Things the "audio thread" let go of, and how many collections released some.
    std::atomic<int> garbage{0};
    std::atomic<int> collections{0};
};

class FakePlugin final : public Plugin {
public:
    explicit FakePlugin(std::shared_ptr<FakeCalls> calls) : calls_(std::move(calls)) {}

    std::shared_ptr<ParamsObject> params() override { return params_; }
    FakeParams& fake_params() { return *params_; }

    Result<void> initialize(const AudioLayout&, const BufferConfig& config) override {
        calls_->initialize.push_back(config);
        if (config.sample_rate > 0.f) return {};
        return Result<void>::failure("no rate");
    }
    void reset() override { ++calls_->reset; }
    void deactivate() override { ++calls_->deactivate; }
    ProcessStatus process(const ProcessBuffers& buffers, ProcessContext& context) override;
    void collect_garbage() override {
        if (calls_->garbage.exchange(0) > 0) ++calls_->collections;
    }
    bool has_garbage() const override { return calls_->garbage.load() > 0; }

private:
    std::shared_ptr<FakeParams> params_ = std::make_shared<FakeParams>();
    std::shared_ptr<FakeCalls> calls_;
};

// Two layouts like the instrument's: a named multi-output one with a main
// input and two auxiliary outputs, and an unnamed stereo one.
extern const AudioLayout FAKE_LAYOUTS[2];

// A definition whose constructor builds a FakePlugin reporting to `calls`.
PluginDefinition fake_definition(std::shared_ptr<FakeCalls> calls);

}  // namespace varek::test
