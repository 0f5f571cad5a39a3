/*
 * Table tests for parse_kalidraw_command. Each accepted text must parse to an exact
 * KalidrawCommand value, in either the object form keyed by "type" or the array form led by the
 * kind. Each refused text must yield an error with a non-empty message. The cases pin the parser's
 * rules on key order, unknown and repeated members, number forms, string escapes, encoding and
 * nesting depth.
 */
#include <gtest/gtest.h>

#include "kalidraw/protocol/kalidraw_command.h"

namespace varek {
namespace {

// Builds a close command whose extra member holds levels - 1 nested arrays, so the whole text is
// levels deep; nested(3) gives {"type":"close","deep":[[]]}. The tables use it to put the depth
// limit between 127, accepted, and 128, refused.
std::string nested(int levels) {
    // The command object itself is level 1; the extra member nests arrays.
    std::string inner;
    for (int i = 1; i < levels; ++i) inner += '[';
    for (int i = 1; i < levels; ++i) inner += ']';
    return R"({"type":"close","deep":)" + inner + "}";
}

TEST(KalidrawCommandReader, AcceptsEveryKindInObjectAndArrayForm) {
    struct Case {
        std::string text;
        KalidrawCommand command;
    };
    // Unknown members are ignored, even when repeated or named like a member of another kind (a
    // channel on navigate_back, an id on open). Escapes in the kind string are decoded before
    // matching, and the ping id spans the full unsigned 64-bit range.
    const Case cases[] = {
        {R"({"type":"open","channel":3})", OpenCommand{3}},
        {R"({"channel":0,"type":"open"})", OpenCommand{0}},
        {R"({"type":"select_channel","channel":12})", SelectChannelCommand{12}},
        {R"({"type":"navigate_back"})", NavigateBackCommand{}},
        {R"({"type":"navigate_back","extra":[1,{"a":null}],"channel":"x"})", NavigateBackCommand{}},
        {R"({"type":"close"})", CloseCommand{}},
        {R"({"type":"ping","id":18446744073709551615})", PingCommand{18446744073709551615ull}},
        {R"({"type":"ping","id":7,"channel":-1,"other":1.5})", PingCommand{7}},
        {R"({"type":"open","channel":1,"id":"not mine","x":1,"x":2})", OpenCommand{1}},
        {R"({"type":"o\u0070en","channel":2})", OpenCommand{2}},
        {" \t\r\n{\"type\":\"close\"}  \n", CloseCommand{}},
        {R"(["open",5])", OpenCommand{5}},
        {R"(["ping",9])", PingCommand{9}},
        {R"(["navigate_back"])", NavigateBackCommand{}},
        {nested(127), CloseCommand{}},
    };
    for (const Case& c : cases) {
        const Result<KalidrawCommand> read = parse_kalidraw_command(c.text);
        ASSERT_TRUE(read.ok()) << c.text << ": " << read.error();
        EXPECT_EQ(*read, c.command) << c.text;
    }
}

// Refused: a repeated known member, a wrong JSON type, a missing member, a negative, fractional,
// exponent or too large id, text after the value, an array of the wrong length, a raw control byte
// or invalid UTF-8 in a string, and any depth over 127.
TEST(KalidrawCommandReader, RefusesEverythingElse) {
    const std::string refused[] = {
        "",
        "   ",
        "null",
        "42",
        R"("open")",
        "\xEF\xBB\xBF{\"type\":\"close\"}",  // a byte-order mark is not white space
        R"({"type":"close"} x)",
        R"({"type":"close"}{"type":"close"})",
        R"({"type":"close"},)",
        R"({"type":"close",})",
        R"({"type":"Open","channel":1})",
        R"({"type":"open"})",
        R"({"type":"open","channel":1,"channel":1})",
        R"({"type":"close","type":"close"})",
        R"({"type":7})",
        R"({"type":["open"],"channel":1})",
        R"({"channel":1})",
        R"({"type":"ping","id":-1})",
        R"({"type":"ping","id":-0})",
        R"({"type":"ping","id":1.0})",
        R"({"type":"ping","id":1e2})",
        R"({"type":"ping","id":"1"})",
        R"({"type":"ping","id":18446744073709551616})",
        R"({"type":"ping","id":true})",
        R"({"type":"ping","id":null})",
        R"({"type":"open","channel":[1]})",
        R"({"type":"open","channel":{}})",
        R"({"type":"ping"})",
        R"(["close",1])",
        R"(["open"])",
        R"(["open",1,2])",
        R"([])",
        R"([1,"open"])",
        "{\"type\":\"close\",\"s\":\"\x01\"}",
        "{\"type\":\"close\",\"s\":\"\xff\"}",
        nested(128),
        nested(5000),
    };
    for (const std::string& text : refused) {
        const Result<KalidrawCommand> read = parse_kalidraw_command(text);
        // Only the first 80 bytes go into the message, so the nested(5000) case does not flood the
        // output.
        EXPECT_FALSE(read.ok()) << text.substr(0, 80);
        EXPECT_FALSE(read.error().empty()) << text.substr(0, 80);
    }
}

}  // namespace
}  // namespace varek
