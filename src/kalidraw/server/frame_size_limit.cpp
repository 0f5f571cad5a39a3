/*
 * FrameSizeLimit::feed steps through WebSocket frame headers byte by byte. It collects a header,
 * learns the header's full size from its second byte, decodes the payload length, and then either
 * refuses the frame or skips that many payload bytes. Payload bytes are counted when the frame is
 * a data frame. All state lives in members, so a header or payload may be split across any number
 * of calls.
 */
#include "kalidraw/server/frame_size_limit.h"

#include <algorithm>

namespace varek {

bool FrameSizeLimit::feed(const unsigned char* data, std::size_t size) {
    std::size_t i = 0;
    while (!refused_ && i < size) {
        if (in_payload_) {
            // Skips whichever is smaller: the rest of the payload or the rest of this chunk.
            const std::uint64_t skip = std::min<std::uint64_t>(payload_left_, size - i);
            payload_left_ -= skip;
            if (data_frame_) data_bytes_ += skip;
            i += static_cast<std::size_t>(skip);
            if (payload_left_ == 0) in_payload_ = false;
            continue;
        }
        // header_ has room for 14 bytes: 2 fixed, up to 8 of extended length, and 4 of mask.
        header_[header_have_++] = data[i++];
        if (header_have_ == 2) {
            const unsigned length7 = header_[1] & 0x7f;
            const bool masked = (header_[1] & 0x80) != 0;
            // For example, second byte 0xFE is masked with length code 126, so it needs 2+2+4 = 8
            // header bytes.
            header_need_ = 2 + (length7 == 126 ? 2 : length7 == 127 ? 8 : 0) + (masked ? 4 : 0);
        }
        // Until the second byte arrives, header_need_ is 2, so a single byte just waits.
        if (header_have_ < header_need_) continue;

        const unsigned length7 = header_[1] & 0x7f;
        std::uint64_t length = length7;
        if (length7 >= 126) {
            const std::size_t bytes = length7 == 126 ? 2 : 8;
            length = 0;
            // Extended lengths are big-endian. Code 126 followed by bytes 0x01 0x00 gives 256.
            for (std::size_t k = 0; k < bytes; ++k) length = (length << 8) | header_[2 + k];
        }
        // refused_ stays set, so the loop never runs again and every later feed returns false.
        if (length > max_payload_) {
            refused_ = true;
            break;
        }
        header_have_ = 0;
        header_need_ = 2;
        // The opcode is the low nibble of the first header byte.
        data_frame_ = (header_[0] & 0x0f) < 8;  // opcodes 8 and above are control frames
        payload_left_ = length;
        // A zero-length frame leaves in_payload_ false, so the next byte starts a new header.
        in_payload_ = length > 0;
    }
    return !refused_;
}

}  // namespace varek
