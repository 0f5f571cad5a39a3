/*
 * Reads one command with nlohmann's SAX interface instead of building a document tree.
 * CommandEvents receives each parse event, tracks the nesting depth, and records only values at
 * depth 1: the "type", "channel" and "id" members of a root object, or the first two elements of a
 * root array. Repeated members are counted rather than overwritten, so duplicates can be refused.
 * A parser error or the nesting limit stops the parse, and the first message becomes the refusal.
 * After a clean parse, finish checks counts and value kinds and builds the KalidrawCommand
 * alternative.
 */
#include "kalidraw/protocol/kalidraw_command.h"

#include <nlohmann/json.hpp>

namespace varek {
namespace {

using Json = nlohmann::json;

enum class Tag { Open, SelectChannel, NavigateBack, Close, Ping };

// Matching is exact and case-sensitive, so "Open" or " open" yields nullopt.
std::optional<Tag> tag_from(std::string_view text) {
    if (text == "open") return Tag::Open;
    if (text == "select_channel") return Tag::SelectChannel;
    if (text == "navigate_back") return Tag::NavigateBack;
    if (text == "close") return Tag::Close;
    if (text == "ping") return Tag::Ping;
    return std::nullopt;
}

// One top-level member or array element that the command may need: how often
// it came and whether its (last) value was an acceptable whole number.
struct Slot {
    int count = 0;
    std::optional<std::uint64_t> number;

    // Every appearance counts, whatever its kind, and only the last value is kept. For
    // {"channel":1,"channel":"x"}, count is 2 and number is empty.
    void take(std::optional<std::uint64_t> value) {
        ++count;
        number = value;
    }
};

// Watches the parse events and keeps only what decides the command: the
// "type", "channel" and "id" members of the top-level object, or the first
// two elements of a top-level array. Nested values are skipped.
class CommandEvents : public nlohmann::json_sax<Json> {
public:
    bool null() override { return scalar(std::nullopt, false); }
    bool boolean(bool) override { return scalar(std::nullopt, false); }
    bool number_integer(number_integer_t) override { return scalar(std::nullopt, false); }
    // Only this event carries a number. nlohmann reports non-negative integers without fraction or
    // exponent as unsigned, negative integers as number_integer, and anything with a fraction or
    // exponent as number_float. Those other forms therefore end as "expected u64".
    bool number_unsigned(number_unsigned_t value) override { return scalar(value, false); }
    bool number_float(number_float_t, const string_t&) override { return scalar(std::nullopt, false); }
    // The text is kept before scalar runs, so value_at_top can read it when the member is "type".
    bool string(string_t& value) override {
        string_value_ = value;
        return scalar(std::nullopt, true);
    }
    bool binary(binary_t&) override { return scalar(std::nullopt, false); }

    bool start_object(std::size_t) override { return open_container(Container::Object); }
    bool start_array(std::size_t) override { return open_container(Container::Array); }
    bool end_object() override { return close_container(); }
    bool end_array() override { return close_container(); }

    // Only keys of the command's own object are remembered. Values deeper down are never recorded,
    // so their keys do not matter.
    bool key(string_t& name) override {
        if (depth_ == 1) key_ = name;
        return true;
    }

    // Returning false makes sax_parse stop and return false. Only the first message is kept.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        if (error_.empty()) error_ = e.what();
        return false;
    }

    Result<KalidrawCommand> finish() const;
    const std::string& error() const { return error_; }

private:
    enum class Container { None, Object, Array };

    bool fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        return false;
    }

    // A nested container directly inside the command still counts as one member or element with no
    // number. {"type":{}} therefore counts one type, but not a known one.
    bool open_container(Container kind) {
        if (depth_ == 0) {
            root_ = kind;
        } else if (depth_ == 1) {
            value_at_top(std::nullopt, false);
        }
        ++depth_;
        // The root container brings depth to 1, so 127 levels pass and the 128th opening fails.
        if (depth_ > MAX_COMMAND_NESTING) return fail("recursion limit exceeded");
        return true;
    }

    bool close_container() {
        --depth_;
        return true;
    }

    bool scalar(std::optional<std::uint64_t> number, bool is_string) {
        // Depth 0 here means the whole text is a bare scalar such as "ping" or 5.
        if (depth_ == 0) return fail("a command must be an object or an array");
        if (depth_ == 1) value_at_top(number, is_string);
        return true;
    }

    // A value directly inside the command's own object or array.
    void value_at_top(std::optional<std::uint64_t> number, bool is_string) {
        // Members other than the three are ignored. Each of the three increments its own count,
        // including repeats.
        if (root_ == Container::Object) {
            if (key_ == "type") {
                ++type_count_;
                // A later non-string or unknown value resets type_. is_string guards against
                // reading a string_value_ left from an earlier member.
                type_ = is_string ? tag_from(string_value_) : std::nullopt;
                type_is_known_string_ = type_.has_value();
            } else if (key_ == "channel") {
                channel_.take(number);
            } else if (key_ == "id") {
                id_.take(number);
            }
            return;
        }
        // In the array form, element 0 is the tag and element 1 the number. Further elements are
        // only counted, so the length check can refuse them.
        if (elements_ == 0) {
            ++type_count_;
            type_ = is_string ? tag_from(string_value_) : std::nullopt;
            type_is_known_string_ = type_.has_value();
        } else if (elements_ == 1) {
            element_.take(number);
        }
        ++elements_;
    }

    int depth_ = 0;
    Container root_ = Container::None;
    std::string key_;
    std::string string_value_;
    int type_count_ = 0;
    std::optional<Tag> type_;
    bool type_is_known_string_ = false;
    Slot channel_;
    Slot id_;
    std::size_t elements_ = 0;
    Slot element_;
    std::string error_;
};

Result<KalidrawCommand> refuse(std::string message) {
    return Result<KalidrawCommand>::failure(std::move(message));
}

Result<KalidrawCommand> CommandEvents::finish() const {
    // The checks run in order: type present, type unique, type known. A text with two unknown
    // types reports the duplicate first.
    if (type_count_ == 0) return refuse("missing field `type`");
    if (type_count_ > 1) return refuse("duplicate field `type`");
    if (!type_is_known_string_) {
        return refuse(
            "unknown variant, expected one of `open`, `select_channel`, "
            "`navigate_back`, `close`, `ping`");
    }
    const Tag tag = *type_;
    const bool needs_number = tag == Tag::Open || tag == Tag::SelectChannel || tag == Tag::Ping;

    if (root_ == Container::Array) {
        // ["ping",7] and ["close"] have the wanted lengths. ["close",1] and ["open"] are refused.
        const std::size_t wanted = needs_number ? 2 : 1;
        if (elements_ != wanted) return refuse("invalid length of the command array");
    }
    std::uint64_t number = 0;
    if (needs_number) {
        // The array form always uses element_. The object form uses id for ping and channel for
        // open and select_channel.
        const Slot& slot = root_ == Container::Array ? element_ : tag == Tag::Ping ? id_ : channel_;
        const char* name = tag == Tag::Ping ? "id" : "channel";
        if (slot.count == 0) return refuse(std::string("missing field `") + name + "`");
        if (slot.count > 1) return refuse(std::string("duplicate field `") + name + "`");
        // {"type":"open","channel":-1} gets here: the count is 1, but no unsigned number was
        // recorded.
        if (!slot.number) return refuse(std::string("invalid value of `") + name + "`, expected u64");
        number = *slot.number;
    }
    switch (tag) {
        case Tag::Open:
            return KalidrawCommand{OpenCommand{number}};
        case Tag::SelectChannel:
            return KalidrawCommand{SelectChannelCommand{number}};
        case Tag::NavigateBack:
            return KalidrawCommand{NavigateBackCommand{}};
        case Tag::Close:
            return KalidrawCommand{CloseCommand{}};
        case Tag::Ping:
            return KalidrawCommand{PingCommand{number}};
    }
    // Reached only if tag holds a value other than the five enumerators.
    return refuse("unknown command");
}

}  // namespace

Result<KalidrawCommand> parse_kalidraw_command(std::string_view text) {
    // The JSON reader would skip a byte-order mark; a command may not start with one.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") return refuse("expected value at line 1 column 1");
    CommandEvents events;
    const bool parsed =
        Json::sax_parse(text.begin(), text.end(), &events, Json::input_format_t::json, /*strict=*/true);
    // A failure with no recorded message gets a generic text.
    if (!parsed) return refuse(events.error().empty() ? "invalid JSON" : events.error());
    return events.finish();
}

}  // namespace varek
