/*
 * Implements the editor's setter. Each call looks up the parameter's host record, queues a record
 * of the edit for drain, then runs the on_queued callback. A value set is applied to the parameter
 * before it is queued.
 */
#include "framework/queued_param_setter.h"

namespace varek {

QueuedParamSetter::QueuedParamSetter(const HostParamTable& table, std::function<void()> on_queued)
    : table_(table), on_queued_(std::move(on_queued)) {}

void QueuedParamSetter::queue(ParamEdit::Kind kind, const Param& param, float normalized) {
    const HostParamRecord* record = table_.find(&param);
    // A parameter the table does not hold is neither queued nor signalled through on_queued.
    if (record == nullptr) return;
    queue_.enqueue({kind, record, normalized});
    if (on_queued_) on_queued_();
}

void QueuedParamSetter::begin_set_parameter(Param& param) {
    queue(ParamEdit::Kind::GestureBegin, param, 0.f);
}

void QueuedParamSetter::set_parameter_normalized(Param& param, float normalized) {
    param.set_normalized_value(normalized);
    // Queues the value the parameter holds after the set rather than the requested one, so the
    // host hears what actually took effect.
    queue(ParamEdit::Kind::Value, param, param.normalized_value());
}

void QueuedParamSetter::end_set_parameter(Param& param) {
    queue(ParamEdit::Kind::GestureEnd, param, 0.f);
}

}  // namespace varek
