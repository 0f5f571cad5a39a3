#include "framework/log_route.h"

#include <utility>

namespace varek {

void LogRoute::connect(HostLog host) {
    std::lock_guard lock(mutex_);
    host_ = std::move(host);
}

void LogRoute::write(LogLevel level, std::string_view message) const {
    HostLog host;
    {
        std::lock_guard lock(mutex_);
        host = host_;
    }
    // The host is called without the lock: its log may take locks of its own.
    if (host)
        host(level, message);
    else
        log_message(level, message);
}

}  // namespace varek
