/*
 * Writes JSON by appending to the caller's string. JsonWriter keeps a stack, filled_, with one
 * flag per open container telling whether it has an element yet, and after_key_, which marks a key
 * waiting for its value. Every value passes through before_value: after a key it adds nothing,
 * otherwise element_prefix adds the comma and, in Pretty style, a newline and indentation. open
 * pushes a flag and close pops it, and close also decides whether the closing bracket gets its own
 * line. append_json_string escapes both keys and string values.
 */
#include "models/json/json_writer.h"

#include "models/json/number_text.h"

namespace varek {

namespace {

// 128 spaces. Deeper indentation is appended in chunks of this size.
constexpr std::string_view SPACES =
    "                                                                "
    "                                                                ";

// Only control bytes, the quote and the backslash are escaped; bytes 0x80 and above pass through,
// so UTF-8 text stays as it is.
bool needs_escape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

}  // namespace

JsonWriter::JsonWriter(std::string& out, JsonStyle style) : out_(out), style_(style) { filled_.reserve(16); }

void JsonWriter::element_prefix() {
    // The first element of a container only sets its flag, and later ones get a leading comma.
    // There must be an open container, because back() of an empty stack is undefined.
    if (filled_.back()) {
        out_ += ',';
    } else {
        filled_.back() = true;
    }
    if (style_ == JsonStyle::Pretty) {
        out_ += '\n';
        // Two spaces per open container: an element three containers deep gets 6 spaces.
        for (std::size_t n = filled_.size() * 2; n > 0;) {
            const std::size_t chunk = n < SPACES.size() ? n : SPACES.size();
            out_.append(SPACES.data(), chunk);
            n -= chunk;
        }
    }
}

void JsonWriter::before_value() {
    // The key already wrote the separator and layout. A value with no open container, such as the
    // top-level one, gets no prefix at all.
    if (after_key_) {
        after_key_ = false;
    } else if (!filled_.empty()) {
        element_prefix();
    }
}

void JsonWriter::open(char bracket) {
    before_value();
    out_ += bracket;
    filled_.push_back(false);
}

void JsonWriter::close(char bracket) {
    // The flag is read before the pop. An empty container closes right after its opening bracket,
    // giving {} or []. A filled one puts its bracket on a new line at the parent's depth, which is
    // the stack size after the pop.
    const bool filled = filled_.back();
    filled_.pop_back();
    if (filled && style_ == JsonStyle::Pretty) {
        out_ += '\n';
        for (std::size_t n = filled_.size() * 2; n > 0;) {
            const std::size_t chunk = n < SPACES.size() ? n : SPACES.size();
            out_.append(SPACES.data(), chunk);
            n -= chunk;
        }
    }
    out_ += bracket;
}

void JsonWriter::begin_object() { open('{'); }
void JsonWriter::end_object() { close('}'); }
void JsonWriter::begin_array() { open('['); }
void JsonWriter::end_array() { close(']'); }

// Calls element_prefix directly, so a key needs an open container. It leaves after_key_ set for
// the next value.
void JsonWriter::key(std::string_view name) {
    element_prefix();
    append_json_string(out_, name);
    if (style_ == JsonStyle::Pretty) {
        out_.append(": ", 2);
    } else {
        out_ += ':';
    }
    after_key_ = true;
}

void JsonWriter::write_null() {
    before_value();
    out_.append("null", 4);
}

void JsonWriter::write_bool(bool value) {
    before_value();
    if (value) {
        out_.append("true", 4);
    } else {
        out_.append("false", 5);
    }
}

void JsonWriter::write_u64(std::uint64_t value) {
    before_value();
    append_u64(out_, value);
}

void JsonWriter::write_i64(std::int64_t value) {
    before_value();
    append_i64(out_, value);
}

void JsonWriter::write_f32(float value) {
    before_value();
    append_f32(out_, value);
}

void JsonWriter::write_f64(double value) {
    before_value();
    append_f64(out_, value);
}

void JsonWriter::write_required_f32(float value, float default_for_nan) {
    write_f32(storable_f32(value, default_for_nan));
}

void JsonWriter::write_optional_f32(const std::optional<float>& value) {
    if (value) {
        write_f32(*value);
    } else {
        write_null();
    }
}

void JsonWriter::write_string(std::string_view value) {
    before_value();
    append_json_string(out_, value);
}

void append_json_string(std::string& out, std::string_view value) {
    out += '"';
    // `run` is where the current stretch of unescaped bytes starts. A stretch is copied in one
    // append when an escape interrupts it, or at the end.
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (!needs_escape(c)) continue;
        out.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out.append("\\\"", 2); break;
            case '\\': out.append("\\\\", 2); break;
            case '\b': out.append("\\b", 2); break;
            case '\t': out.append("\\t", 2); break;
            case '\n': out.append("\\n", 2); break;
            case '\f': out.append("\\f", 2); break;
            case '\r': out.append("\\r", 2); break;
            default: {
                constexpr char HEX[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
                out.append(escaped, 6);
            }
        }
    }
    // The stretch after the last escape, or the whole text when nothing needed escaping.
    out.append(value.data() + run, value.size() - run);
    out += '"';
}

}  // namespace varek
