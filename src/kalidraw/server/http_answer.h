#pragma once
// An HTTP answer as the route handlers decide it, before any socket is
// involved. `file` asks the server to read that file off the event loop and
// answer 200 with its bytes (content type from its name) or 404.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace varek {

struct HttpAnswer {
    unsigned status = 200;
    std::optional<std::string> content_type;  // no Content-Type when absent
    std::string body;
    std::optional<std::string> allow;  // the Allow header of a 405
    std::optional<std::filesystem::path> file;
    // Keeps the server's budget taken for the body until the answer is gone.
    std::shared_ptr<const void> budget_hold;

    static HttpAnswer empty(unsigned status) {
        HttpAnswer answer;
        answer.status = status;
        return answer;
    }
    static HttpAnswer text(unsigned status, std::string body) {
        HttpAnswer answer;
        answer.status = status;
        answer.content_type = "text/plain; charset=utf-8";
        answer.body = std::move(body);
        return answer;
    }
    static HttpAnswer serve_file(std::filesystem::path path) {
        HttpAnswer answer;
        answer.file = std::move(path);
        return answer;
    }
};

}  // namespace varek
