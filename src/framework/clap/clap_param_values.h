#pragma once
// How our parameters look to a CLAP host. A continuous parameter travels
// normalised (0..1), so host automation follows the parameter's skew; a
// discrete one (integer, switch, enumeration) travels as its step number
// 0..step_count and is marked stepped, so hosts show and automate whole
// steps. Display texts are always the parameter's own.

#include "clap/ext/params.h"
#include "framework/params/host_param_table.h"

namespace varek {

// Any thread. Host value <-> normalised value.
double clap_value_for_normalized(const Param& param, float normalized);
float normalized_for_clap_value(const Param& param, double value);

// Main thread. The host's description of a registered parameter; its cookie
// is the record.
void fill_clap_param_info(const HostParamRecord& record, clap_param_info_t& info);

// Any thread. Copies `text` into a host buffer of `size` bytes, cut to fit and
// NUL-terminated; never splits a UTF-8 character. False when size is 0.
bool copy_clap_text(std::string_view text, char* out, std::size_t size);

}  // namespace varek
