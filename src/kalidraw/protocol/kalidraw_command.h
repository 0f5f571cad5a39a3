#pragma once
// What a drawing page sends the server: a JSON object (or the array form
// [tag, member]) tagged by "type".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "util/result.h"

namespace varek {

struct OpenCommand {
    std::uint64_t channel = 0;
    bool operator==(const OpenCommand&) const = default;
};
struct SelectChannelCommand {
    std::uint64_t channel = 0;
    bool operator==(const SelectChannelCommand&) const = default;
};
struct NavigateBackCommand {
    bool operator==(const NavigateBackCommand&) const = default;
};
struct CloseCommand {
    bool operator==(const CloseCommand&) const = default;
};
struct PingCommand {
    std::uint64_t id = 0;
    bool operator==(const PingCommand&) const = default;
};

using KalidrawCommand =
    std::variant<OpenCommand, SelectChannelCommand, NavigateBackCommand, CloseCommand, PingCommand>;

// Arrays and objects may nest at most this deep, the command itself counting
// as the first level.
inline constexpr int MAX_COMMAND_NESTING = 127;

// Reads one command text strictly: exactly one JSON value with optional
// white space around it, members in any order, exactly one "type", exactly
// one "channel" or "id" where the kind needs it (a whole number 0..2^64-1
// without fraction or exponent), other members ignored. Server thread.
// A refusal carries the JSON reader's description, which no caller shows.
Result<KalidrawCommand> parse_kalidraw_command(std::string_view text);

}  // namespace varek
