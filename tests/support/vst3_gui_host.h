#pragma once
// The host's side of a VST3 editor view for tests: an IPlugFrame that
// records resize requests (and answers a granted one with the view's
// onSize, as hosts do, at once or a little later) and, when asked to, offers the Linux IRunLoop, whose
// timers and event handlers run in a GuiRunLoop. Handlers are referenced
// while registered, as a host holds them.

#include <cstdint>
#include <utility>
#include <vector>

#include "support/gui_run_loop.h"
#include "travesty/view.h"

namespace varek::test {

class Vst3HostFrame {
public:
    explicit Vst3HostFrame(GuiRunLoop& loop, bool offer_run_loop = true);
    Vst3HostFrame(const Vst3HostFrame&) = delete;
    Vst3HostFrame& operator=(const Vst3HostFrame&) = delete;

    v3_plugin_frame** frame() { return reinterpret_cast<v3_plugin_frame**>(&frame_view_); }

    std::vector<std::pair<std::int32_t, std::int32_t>> resize_requests;
    bool grant_resize = true;
    // How a granted request is answered with the view's onSize: inside
    // resizeView, or on the run loop's next turn.
    ResizeAnswer resize_answer = ResizeAnswer::AtOnce;
    // References the plug-in holds on the frame and the run loop.
    int frame_refs = 0;
    int run_loop_refs = 0;
    std::size_t timers() const { return timers_.size(); }
    std::size_t event_handlers() const { return handlers_.size(); }

private:
    template <class Owner>
    struct View {
        const void* vtable;
        Owner* owner;
    };
    struct Timer {
        v3_timer_handler** handler;
        int loop_id;
    };
    struct Handler {
        v3_event_handler** handler;
        int fd;
    };
    friend struct Vst3HostFrameTables;
    static Vst3HostFrame& of(void* self) { return *static_cast<View<Vst3HostFrame>*>(self)->owner; }

    GuiRunLoop& loop_;
    bool offer_run_loop_;
    View<Vst3HostFrame> frame_view_;
    View<Vst3HostFrame> run_loop_view_;
    std::vector<Timer> timers_;
    std::vector<Handler> handlers_;
};

}  // namespace varek::test
