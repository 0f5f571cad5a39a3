#pragma once
// The editor's parameter setter for hosts that hear of parameter edits
// through the audio thread's output events (CLAP): each set takes effect at
// once, and a record of it (gesture begin, value, gesture end) waits in a
// queue that the wrapper empties into the host's output events during the
// next block or parameter flush. The editor's thread may allocate to queue;
// the audio thread only takes.

#include <cstdint>
#include <functional>

#include <readerwriterqueue/readerwriterqueue.h>

#include "framework/params/host_param_table.h"
#include "framework/params/param_setter.h"

namespace varek {

struct ParamEdit {
    enum class Kind : std::uint8_t { GestureBegin, Value, GestureEnd };
    Kind kind = Kind::Value;
    const HostParamRecord* record = nullptr;
    float normalized = 0.f;  // Value only
};

class QueuedParamSetter final : public ParamSetter {
public:
    // Main thread. `table` must outlive the setter; `on_queued` (may be empty)
    // runs on the editor's thread after each queued edit, so a wrapper can
    // ask its host for a flush when no block is coming.
    QueuedParamSetter(const HostParamTable& table, std::function<void()> on_queued);

    // GUI thread. Parameters outside the table are set but not reported.
    void begin_set_parameter(Param& param) override;
    void set_parameter_normalized(Param& param, float normalized) override;
    void end_set_parameter(Param& param) override;

    // Audio thread (or the host's flush thread): hands every queued edit to
    // `emit` in order. No lock, no allocation.
    template <class Emit>
    void drain(Emit&& emit) {
        ParamEdit edit;
        while (queue_.try_dequeue(edit)) emit(edit);
    }

private:
    void queue(ParamEdit::Kind kind, const Param& param, float normalized);

    const HostParamTable& table_;
    std::function<void()> on_queued_;
    moodycamel::ReaderWriterQueue<ParamEdit> queue_{1024};
};

}  // namespace varek
