#pragma once
// Where the editor's links go: a small service the about window asks to open
// a web address, in a new browser tab or the current one. The product's
// opener hands http and https addresses to the system's default browser
// (util/browser_launch.h); tests give a recording one through the
// EditorContext.
//
// Threads: GUI thread.

#include <string_view>

namespace varek {

class AddressOpener {
public:
    virtual ~AddressOpener() = default;
    // `new_tab`: the link asks for a tab of its own. xdg-open has no say in
    // tabs, so the system opener leaves that to the browser.
    virtual void open(std::string_view address, bool new_tab) = 0;
};

// The system's default browser, for web addresses only; a failure goes to
// the log (a link that does nothing is all the user sees).
AddressOpener& system_address_opener();

}  // namespace varek
