#pragma once
// Follows the frame headers in a WebSocket client's byte stream and reports
// the first frame whose payload is larger than allowed, before its payload
// is read. Works on bytes as they arrive, in any split. It also counts the
// payload bytes of data frames (text, binary, continuation) that have gone
// by, which is what a reader of the stream ends up buffering.

#include <cstddef>
#include <cstdint>

namespace varek {

// Largest message and largest single frame a page may send.
inline constexpr std::uint64_t WEBSOCKET_MAX_MESSAGE_BYTES = 64ull << 20;
inline constexpr std::uint64_t WEBSOCKET_MAX_FRAME_BYTES = 16ull << 20;

class FrameSizeLimit {
public:
    explicit FrameSizeLimit(std::uint64_t max_payload) : max_payload_(max_payload) {}

    // Server thread: takes the next bytes of the stream; false once a frame
    // above the limit has been announced (and from then on).
    bool feed(const unsigned char* data, std::size_t size);

    // Server thread: data-frame payload bytes fed so far.
    std::uint64_t data_bytes() const { return data_bytes_; }

private:
    std::uint64_t max_payload_;
    bool refused_ = false;
    bool in_payload_ = false;
    unsigned char header_[14] = {};
    std::size_t header_have_ = 0;
    std::size_t header_need_ = 2;
    std::uint64_t payload_left_ = 0;
    bool data_frame_ = false;
    std::uint64_t data_bytes_ = 0;
};

}  // namespace varek
