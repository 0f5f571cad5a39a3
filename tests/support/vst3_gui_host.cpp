/*
 * Gives the plug-in the host's IPlugFrame and IRunLoop through static function tables, each entry
 * finding its Vst3HostFrame again from the view address it is called with. Resize requests are
 * recorded and, when granted, answered with the view's on_size, either inside the call or from a
 * task posted to the GuiRunLoop. Timer and fd handlers are forwarded to that loop, referenced
 * while registered and released on unregistering. Reference counts on the frame and the run loop
 * only count and free nothing, so tests can read them.
 */
#include "support/vst3_gui_host.h"

#include <algorithm>
#include <chrono>

namespace varek::test {

// The plug-in calls through these tables with the view's address as `self`.
struct Vst3HostFrameTables {
    // `self` is the address of frame_view_ or run_loop_view_; both hold the same owner, so either
    // table reaches the same frame.
    static Vst3HostFrame& of(void* self) { return Vst3HostFrame::of(self); }

    static v3_result query(void* self, const v3_tuid iid, void** obj) {
        Vst3HostFrame& frame = of(self);
        // Asking either view for FUnknown or IPlugFrame yields the frame view, so a query through
        // the run loop reaches the frame too; each success adds one frame reference.
        if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, v3_plugin_frame_iid)) {
            ++frame.frame_refs;
            *obj = &frame.frame_view_;
            return V3_OK;
        }
        // The run loop is handed out only when the frame was built to offer it; otherwise the
        // plug-in gets V3_NO_INTERFACE for it.
        if (frame.offer_run_loop_ && v3_tuid_match(iid, v3_run_loop_iid)) {
            ++frame.run_loop_refs;
            *obj = &frame.run_loop_view_;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
    // These only move the counters; nothing is freed when a count reaches zero.
    static std::uint32_t frame_ref(void* self) { return std::uint32_t(++of(self).frame_refs); }
    static std::uint32_t frame_unref(void* self) { return std::uint32_t(--of(self).frame_refs); }
    static std::uint32_t loop_ref(void* self) { return std::uint32_t(++of(self).run_loop_refs); }
    static std::uint32_t loop_unref(void* self) { return std::uint32_t(--of(self).run_loop_refs); }

    static v3_result resize_view(void* self, v3_plugin_view** view, v3_view_rect* rect) {
        Vst3HostFrame& frame = of(self);
        // Every request is recorded as width and height, refused ones too; e.g. a rect from (10,
        // 20) to (410, 320) is stored as 400 by 300.
        frame.resize_requests.emplace_back(rect->right - rect->left, rect->bottom - rect->top);
        // A refused request answers V3_FALSE and never calls on_size.
        if (!frame.grant_resize) return V3_FALSE;
        if (frame.resize_answer == ResizeAnswer::AtOnce) {
            v3_cpp_obj(view)->on_size(view, rect);
        } else if (frame.resize_answer == ResizeAnswer::Later) {
            // The host keeps the view until it has answered.
            v3_cpp_obj_ref(view);
            // The rect is copied into the task, so the answer does not depend on the caller's rect
            // still existing; the reference taken above is dropped right after on_size runs.
            frame.loop_.post([view, size = *rect] {
                v3_view_rect answered = size;
                v3_cpp_obj(view)->on_size(view, &answered);
                v3_cpp_obj_unref(view);
            });
        }
        return V3_OK;
    }

    static v3_result register_event_handler(void* self, v3_event_handler** handler, int fd) {
        Vst3HostFrame& frame = of(self);
        // The handler stays referenced until unregister_event_handler releases it.
        v3_cpp_obj_ref(handler);
        frame.handlers_.push_back({handler, fd});
        frame.loop_.add_fd(fd, [handler, fd] { v3_cpp_obj(handler)->on_fd_is_set(handler, fd); });
        return V3_OK;
    }
    static v3_result unregister_event_handler(void* self, v3_event_handler** handler) {
        Vst3HostFrame& frame = of(self);
        auto& list = frame.handlers_;
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& h) { return h.handler == handler; });
        // An unknown handler is refused with V3_INVALID_ARG and no reference changes.
        if (it == list.end()) return V3_INVALID_ARG;
        // The fd leaves the loop before the handler's reference is dropped, so no loop callback is
        // left holding a released handler.
        frame.loop_.remove_fd(it->fd);
        list.erase(it);
        v3_cpp_obj_unref(handler);
        return V3_OK;
    }
    static v3_result register_timer(void* self, v3_timer_handler** handler, std::uint64_t ms) {
        Vst3HostFrame& frame = of(self);
        v3_cpp_obj_ref(handler);
        // The loop's timer id is kept with the handler so unregister_timer can remove exactly this
        // timer.
        const int id = frame.loop_.add_timer(std::chrono::milliseconds(ms),
                                             [handler] { v3_cpp_obj(handler)->on_timer(handler); });
        frame.timers_.push_back({handler, id});
        return V3_OK;
    }
    static v3_result unregister_timer(void* self, v3_timer_handler** handler) {
        Vst3HostFrame& frame = of(self);
        auto& list = frame.timers_;
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.handler == handler; });
        if (it == list.end()) return V3_INVALID_ARG;
        frame.loop_.remove_timer(it->loop_id);
        list.erase(it);
        v3_cpp_obj_unref(handler);
        return V3_OK;
    }
};

namespace {

// Each table lists the FUnknown entries first, then the interface's own, in the order the plug-in
// calls them.
const v3_plugin_frame_cpp FRAME_VTABLE = {
    {Vst3HostFrameTables::query, Vst3HostFrameTables::frame_ref, Vst3HostFrameTables::frame_unref},
    {Vst3HostFrameTables::resize_view},
};

const v3_run_loop_cpp RUN_LOOP_VTABLE = {
    {Vst3HostFrameTables::query, Vst3HostFrameTables::loop_ref, Vst3HostFrameTables::loop_unref},
    {Vst3HostFrameTables::register_event_handler, Vst3HostFrameTables::unregister_event_handler,
     Vst3HostFrameTables::register_timer, Vst3HostFrameTables::unregister_timer},
};

}  // namespace

// Both views store `this`, which is why copying is deleted: the plug-in keeps calling through
// these addresses.
Vst3HostFrame::Vst3HostFrame(GuiRunLoop& loop, bool offer_run_loop)
    : loop_(loop),
      offer_run_loop_(offer_run_loop),
      frame_view_{&FRAME_VTABLE, this},
      run_loop_view_{&RUN_LOOP_VTABLE, this} {}

}  // namespace varek::test
