/*
 * The system opener ignores new_tab and passes the address to open_web_address. A returned failure
 * message is logged as a warning.
 */
#include "editor/address_opener.h"

#include "framework/log.h"
#include "util/browser_launch.h"

namespace varek {
namespace {

class SystemAddressOpener final : public AddressOpener {
public:
    void open(std::string_view address, bool) override {
        if (const auto failure = open_web_address(address)) log_message(LogLevel::Warning, *failure);
    }
};

}  // namespace

AddressOpener& system_address_opener() {
    // One function-local static, built on first use and shared by every caller.
    static SystemAddressOpener opener;
    return opener;
}

}  // namespace varek
