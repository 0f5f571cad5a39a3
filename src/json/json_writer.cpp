/*
 * Writes JSON text into a caller's string. Each public call builds its separator, indentation, key
 * and value in one stack Piece, which appends to the output once when it is destroyed. filled_
 * holds one flag per open container, set when the container gets its first element. From it,
 * element_prefix puts a comma before every element but the first, and close knows whether to break
 * the line. after_key_ stops a separator before the value that follows key(). A string passes an
 * eight-bytes-at-a-time escape test and is then copied as is or escaped byte by byte.
 */
#include "json/json_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <utility>

#include "json/number_text.h"

namespace varek {

namespace {

// The text of one writer call (separator, layout, key or value) gathered on
// the stack and appended to the output at once: one growth check per call
// instead of one per fragment.
// Copies of a few bytes (keys, literals) without a call into the C library.
inline void copy_small(char* to, const char* from, std::size_t n) {
    // From 8 to 16 bytes, two 8-byte loads that may overlap cover the whole range with no loop:
    // for n = 11 they copy bytes 0–7 and 3–10.
    if (n >= 8 && n <= 16) {
        std::uint64_t head;
        std::uint64_t tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

// A text past this many bytes gets its room in the output before it is written.
constexpr std::size_t LONG_TEXT = 64 * 1024;

// Its destructor flushes the buffer, so each writer call makes exactly one Piece and lets it die
// before any other output is written.
class Piece {
public:
    explicit Piece(std::string& out) : out_(out) {}
    ~Piece() { out_.append(buf_, size_); }
    Piece(const Piece&) = delete;
    Piece& operator=(const Piece&) = delete;

    void push_back(char c) {
        if (size_ == sizeof buf_) spill();
        buf_[size_++] = c;
    }
    void append(const char* s, std::size_t n) {
        // The buffer is flushed first so bytes keep their order. A text larger than the whole
        // 256-byte buffer, say 300 bytes, then goes straight to the output instead.
        if (size_ + n > sizeof buf_) {
            spill();
            if (n > sizeof buf_) {
                out_.append(s, n);
                return;
            }
        }
        copy_small(buf_ + size_, s, n);
        size_ += n;
    }
    void spaces(std::size_t n) {
        while (n > 0) {
            if (size_ == sizeof buf_) spill();
            // Each chunk fills only the free room: 300 spaces with 10 bytes buffered go as 246,
            // then a flush, then 54.
            const std::size_t chunk = n < sizeof buf_ - size_ ? n : sizeof buf_ - size_;
            std::memset(buf_ + size_, ' ', chunk);
            size_ += chunk;
            n -= chunk;
        }
    }
    // Room for `n` bytes written directly at end(), then commit(n).
    char* reserve(std::size_t n) {
        // After a spill the whole buffer is free, so the room exists only while n is at most 256.
        if (size_ + n > sizeof buf_) spill();
        return buf_ + size_;
    }
    void commit(std::size_t n) { size_ += n; }

private:
    void spill() {
        out_.append(buf_, size_);
        size_ = 0;
    }

    std::string& out_;
    std::size_t size_ = 0;
    char buf_[256];
};

// Whether any of the 8 bytes is a quote, a backslash or below 0x20.
bool block_needs_escape(std::uint64_t w) {
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    constexpr std::uint64_t HIGH = 0x8080808080808080u;
    // XOR with a byte repeated in every lane turns each matching byte into zero.
    const std::uint64_t quote = w ^ (ONES * '"');
    const std::uint64_t backslash = w ^ (ONES * '\\');
    const std::uint64_t below_space = (w - ONES * 0x20) & ~w;
    // (x - ONES) & ~x sets the high bit of a zero byte. A borrow can also flag a byte next to a
    // real match, which happens only when a match exists, so the overall yes/no stays right. Bytes
    // of 0x80 and above are cleared by ~w and never count as below 0x20.
    return ((below_space | ((quote - ONES) & ~quote) | ((backslash - ONES) & ~backslash)) & HIGH) != 0;
}

// Most texts (every key of the model) need no escape: test eight bytes at a time.
bool needs_escape(std::string_view value) {
    const char* p = value.data();
    const std::size_t n = value.size();
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) {
            const auto c = static_cast<unsigned char>(p[i]);
            if (c < 0x20 || c == '"' || c == '\\') return true;
        }
        return false;
    }
    std::uint64_t w;
    for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&w, p + i, 8);
        if (block_needs_escape(w)) return true;
    }
    // The tail load overlaps the earlier blocks: for n = 13 the blocks are bytes 0–7, then 5–12.
    std::memcpy(&w, p + n - 8, 8);  // the last bytes, overlapping the blocks before
    return block_needs_escape(w);
}

template <class Sink>
void escape_into(Sink& out, std::string_view value) {
    out.push_back('"');
    if (!needs_escape(value)) {
        out.append(value.data(), value.size());
        out.push_back('"');
        return;
    }
    // run marks the start of the stretch that needs no escape. Each stretch goes out in one append
    // before its escape, and the last one after the loop.
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto c = static_cast<unsigned char>(value[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(value.data() + run, i - run);
        run = i + 1;
        switch (c) {
            case '"':
                out.append("\\\"", 2);
                break;
            case '\\':
                out.append("\\\\", 2);
                break;
            case '\b':
                out.append("\\b", 2);
                break;
            case '\t':
                out.append("\\t", 2);
                break;
            case '\n':
                out.append("\\n", 2);
                break;
            case '\f':
                out.append("\\f", 2);
                break;
            case '\r':
                out.append("\\r", 2);
                break;
            default: {
                constexpr char HEX[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', HEX[c >> 4], HEX[c & 15]};
                out.append(escaped, 6);
            }
        }
    }
    out.append(value.data() + run, value.size() - run);
    out.push_back('"');
}

void put_null(Piece& p) {
    p.append("null", 4);
}

void put_bool(Piece& p, bool value) {
    if (value) {
        p.append("true", 4);
    } else {
        p.append("false", 5);
    }
}

template <class Int>
void put_integer(Piece& p, Int value) {
    char* at = p.reserve(NUMBER_TEXT_CAPACITY);
    // Commits only as many bytes as to_chars actually wrote into the reserved room.
    p.commit(std::size_t(std::to_chars(at, at + NUMBER_TEXT_CAPACITY, value).ptr - at));
}

void put_f32(Piece& p, float value) {
    p.commit(format_f32(value, p.reserve(NUMBER_TEXT_CAPACITY)));
}

void put_optional_f32(Piece& p, const std::optional<float>& value) {
    if (value) {
        put_f32(p, *value);
    } else {
        put_null(p);
    }
}

}  // namespace

JsonWriter::JsonWriter(std::string& out, JsonStyle style) : out_(out), style_(style) {
    filled_.reserve(16);
}

JsonWriter::JsonWriter(std::string& out, JsonStyle style, std::size_t depth)
    : out_(out), style_(style), after_key_(true) {
    // Only the depth of the containers around the value shapes its text.
    filled_.reserve(depth + 16);
    // after_key_ starts true because the enclosing writer has already put the separator before
    // this value. The depth entries, all marked filled, make nested elements indent two spaces per
    // level, just as they would in the whole text.
    filled_.assign(depth, 1);
}

template <class P>
void JsonWriter::element_prefix(P& piece) {
    // The first element only sets the flag, so a comma comes before every later element.
    if (filled_.back()) {
        piece.push_back(',');
    } else {
        filled_.back() = 1;
    }
    if (style_ == JsonStyle::Pretty) {
        piece.push_back('\n');
        // Two spaces per open container: an element three containers deep gets 6 spaces.
        piece.spaces(filled_.size() * 2);
    }
}

template <class P>
void JsonWriter::before_value(P& piece) {
    // The value right after a key clears the flag and gets no prefix, because key_into already
    // wrote the separator. At top level, with filled_ empty, nothing is written.
    if (after_key_) {
        after_key_ = false;
    } else if (!filled_.empty()) {
        element_prefix(piece);
    }
}

void JsonWriter::open(char bracket) {
    Piece piece(out_);
    before_value(piece);
    piece.push_back(bracket);
    filled_.push_back(0);
}

void JsonWriter::close(char bracket) {
    // Only a container that received elements gets a line break before its closing bracket, so
    // empty ones come out as {} and [].
    const bool filled = filled_.back();
    filled_.pop_back();
    Piece piece(out_);
    if (filled && style_ == JsonStyle::Pretty) {
        piece.push_back('\n');
        piece.spaces(filled_.size() * 2);
    }
    piece.push_back(bracket);
}

void JsonWriter::begin_object() {
    open('{');
}
void JsonWriter::end_object() {
    close('}');
}
void JsonWriter::begin_array() {
    open('[');
}
void JsonWriter::end_array() {
    close(']');
}

template <class P>
void JsonWriter::key_into(P& piece, JsonName name) {
    // key_into calls element_prefix, not before_value, so it leaves after_key_ alone. key() sets
    // the flag afterwards, and the member_ calls never touch it because they write the value in
    // the same piece.
    element_prefix(piece);
    // A name checked at build time as plain skips the escape test and is copied between quotes.
    if (name.plain()) {
        piece.push_back('"');
        piece.append(name.text().data(), name.text().size());
        piece.push_back('"');
    } else {
        escape_into(piece, name.text());
    }
    if (style_ == JsonStyle::Pretty) {
        piece.append(": ", 2);
    } else {
        piece.push_back(':');
    }
}

void JsonWriter::key(JsonName name) {
    Piece piece(out_);
    key_into(piece, name);
    after_key_ = true;
}

void JsonWriter::write_null() {
    Piece piece(out_);
    before_value(piece);
    put_null(piece);
}

void JsonWriter::write_bool(bool value) {
    Piece piece(out_);
    before_value(piece);
    put_bool(piece, value);
}

void JsonWriter::write_u64(std::uint64_t value) {
    Piece piece(out_);
    before_value(piece);
    put_integer(piece, value);
}

void JsonWriter::write_i64(std::int64_t value) {
    Piece piece(out_);
    before_value(piece);
    put_integer(piece, value);
}

void JsonWriter::write_f32(float value) {
    Piece piece(out_);
    before_value(piece);
    put_f32(piece, value);
}

void JsonWriter::write_f64(double value) {
    Piece piece(out_);
    before_value(piece);
    piece.commit(format_f64(value, piece.reserve(NUMBER_TEXT_CAPACITY)));
}

void JsonWriter::write_required_f32(float value, float default_for_nan) {
    write_f32(storable_f32(value, default_for_nan));
}

void JsonWriter::write_optional_f32(const std::optional<float>& value) {
    Piece piece(out_);
    before_value(piece);
    put_optional_f32(piece, value);
}

void JsonWriter::write_string(std::string_view value) {
    Piece piece(out_);
    before_value(piece);
    escape_into(piece, value);
}

void JsonWriter::raw_value(std::string_view text) {
    Piece piece(out_);
    before_value(piece);
    piece.append(text.data(), text.size());
}

void JsonWriter::member_null(JsonName name) {
    Piece piece(out_);
    key_into(piece, name);
    put_null(piece);
}

void JsonWriter::member_bool(JsonName name, bool value) {
    Piece piece(out_);
    key_into(piece, name);
    put_bool(piece, value);
}

void JsonWriter::member_u64(JsonName name, std::uint64_t value) {
    Piece piece(out_);
    key_into(piece, name);
    put_integer(piece, value);
}

void JsonWriter::member_f32(JsonName name, float value) {
    Piece piece(out_);
    key_into(piece, name);
    put_f32(piece, value);
}

void JsonWriter::member_required_f32(JsonName name, float value, float default_for_nan) {
    member_f32(name, storable_f32(value, default_for_nan));
}

void JsonWriter::member_optional_f32(JsonName name, const std::optional<float>& value) {
    Piece piece(out_);
    key_into(piece, name);
    put_optional_f32(piece, value);
}

void JsonWriter::member_string(JsonName name, std::string_view value) {
    // A long text (a host state's field holding a whole pattern set) gets
    // its room at once instead of through a chain of doublings, each a copy
    // of all before it; a quoted text escapes about one byte in eight.
    if (value.size() > LONG_TEXT)
        out_.reserve(out_.size() + value.size() + value.size() / 4 + name.text().size() + 8);
    Piece piece(out_);
    key_into(piece, name);
    escape_into(piece, value);
}

void append_json_string(std::string& out, std::string_view value) {
    // A std::string serves as the sink directly, since it offers push_back and append(const char*,
    // size_t) just like Piece.
    escape_into(out, value);
}

}  // namespace varek
