#pragma once
// What the CLAP and VST3 embedding tests do alike to an editor a host's
// window holds, while the transport rolls: the host hides and shows its
// window, and the user zooms up and down through the real window while a
// host that sizes the editor's window itself (IdleSocketHost) answers late.
// Each format's test makes the host, the editor and the rolling audio, and
// hands over how to read the editor's frames and the size it reports.

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "support/gui_run_loop.h"
#include "support/x11_host_window.h"

namespace varek::test {

// A host window that carries out its children's map and size requests, as a
// GtkSocket does, from the loop's idle work: requests are read at a timer
// (a GTK host's event source) and served when nothing else is due.
class IdleSocketHost {
public:
    IdleSocketHost(GuiRunLoop& loop, X11HostWindow& window);
    ~IdleSocketHost();
    IdleSocketHost(const IdleSocketHost&) = delete;
    IdleSocketHost& operator=(const IdleSocketHost&) = delete;

    // A request read and not served yet.
    bool serving() const { return serving_; }

private:
    GuiRunLoop& loop_;
    X11HostWindow& window_;
    int timer_ = 0;
    bool serving_ = false;
};

// With the editor drawing as the steps go by (`frames` counts what it put on
// screen), the host hides its window: nothing is drawn; it shows it again:
// one frame at the next tick of the loop, and the steps go on.
void expect_hidden_host_window_draws_nothing(GuiRunLoop& loop, X11HostWindow& host_window,
                                             const std::function<std::uint64_t()>& frames);

// From the editor's default window, twice: a click on 125 %, then on 100 %
// where the editor draws it at 125 %, and on 125 % again where it draws it
// at 100 %. Each time the window ends at the design size of that zoom, stays
// there, the editor reports it (`reported_size`) and draws out to its
// corner. The host's resize requests are the caller's to check.
void zoom_up_and_down(GuiRunLoop& loop, X11HostWindow& host_window, const IdleSocketHost& socket,
                      const std::function<std::pair<std::uint32_t, std::uint32_t>()>& reported_size);

}  // namespace varek::test
