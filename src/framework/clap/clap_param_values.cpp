/*
 * Converts between a parameter's normalised value and the number a CLAP host sees, and copies
 * display text into host buffers. It also fills the host's parameter description, using the same
 * mapping for the default so that the range, default and live values agree.
 */
#include "framework/clap/clap_param_values.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/clap/clap_extensions.h"
#include "framework/params/host_unit_value.h"
#include "util/utf8_text.h"

namespace varek {

double clap_value_for_normalized(const Param& param, float normalized) {
    const int steps = param.step_count();
    if (steps == 0) return normalized;
    // The step number is rounded half away from zero: with 4 steps, 0.6 gives 2.4 and so 2, and
    // 0.625 gives 2.5 and so 3.
    return std::round(double(normalized) * steps);
}

float normalized_for_clap_value(const Param& param, double value) {
    const int steps = param.step_count();
    if (steps == 0) return unit_from_host(value, param.normalized_value());
    if (!std::isfinite(value)) return param.normalized_value();
    // Host values out of range are pinned to the ends: with 4 steps, 5.7 rounds to 6 and clamps to
    // 4, giving 1.0, while 1.4 gives 1 and so 0.25.
    return float(std::clamp(std::round(value), 0.0, double(steps)) / steps);
}

bool copy_clap_text(std::string_view text, char* out, std::size_t size) {
    if (out == nullptr || size == 0) return false;
    // One byte is kept for the terminator, so a size of 1 yields an empty string.
    const std::string_view cut = utf8_prefix(text, size - 1);
    std::memcpy(out, cut.data(), cut.size());
    out[cut.size()] = '\0';
    return true;
}

void fill_clap_param_info(const HostParamRecord& record, clap_param_info_t& info) {
    const Param& param = *record.ref.param;
    info = {};
    info.id = record.host_id;
    info.cookie = const_cast<HostParamRecord*>(&record);
    copy_clap_text(param.name(), info.name, sizeof info.name);
    copy_clap_text(record.group, info.module, sizeof info.module);
    const int steps = param.step_count();
    info.min_value = 0.0;
    info.max_value = steps == 0 ? 1.0 : double(steps);
    info.default_value = clap_value_for_normalized(param, param.default_normalized_value());

    clap_param_info_flags flags = 0;
    if (steps > 0) flags |= CLAP_PARAM_IS_STEPPED;
    if (record.ref.kind == ParamKind::Enum) flags |= VAREK_CLAP_PARAM_IS_ENUM;
    if ((param.flags() & PARAM_NON_AUTOMATABLE) == 0) flags |= CLAP_PARAM_IS_AUTOMATABLE;
    if ((param.flags() & PARAM_HIDDEN) != 0) flags |= CLAP_PARAM_IS_HIDDEN;
    if ((param.flags() & PARAM_BYPASS) != 0) flags |= CLAP_PARAM_IS_BYPASS;
    info.flags = flags;
}

}  // namespace varek
