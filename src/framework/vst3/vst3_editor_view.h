#pragma once
// The editor as a VST3 host sees it: an IPlugView for
// kPlatformTypeX11EmbedWindowID (with IPlugViewContentScaleSupport), whose
// window lives inside the host's and is driven by the host's IRunLoop, which
// the view finds on its IPlugFrame: a timer of about 16 ms for frames and an
// event handler on the X connection's descriptor. A host without a run loop
// gets a log line, and the window catches up whenever the host calls into
// the view; no thread of ours ever touches the window.
//
// The view holds a reference on its instance; one view at a time. Hosts
// answer our calls with calls of their own (onSize inside resizeView, their
// timers inside a gesture): the shell keeps frames from nesting, and each
// call that may draw holds a reference on the view, so a host that lets the
// view go inside it deletes the view only once the call is done.
//
// Threads: the host's GUI (main) thread, for everything but the reference
// count (any thread).

#include <atomic>
#include <cstdint>
#include <memory>

#include "framework/gui/editor_shell.h"
#include "framework/vst3/vst3_abi.h"
#include "framework/vst3/vst3_view.h"
#include "travesty/view.h"

namespace varek {

class Vst3Instance;

class Vst3EditorView {
public:
    // How often the host's timer should call: about one frame of a 60 Hz screen.
    static constexpr std::uint64_t TIMER_PERIOD_MS = 16;

    // A new view of `instance`'s editor holding one reference, which the
    // caller owns.
    static Vst3EditorView* create(Vst3Instance& instance, PluginEditor& editor, ParamSetter& setter);
    v3_plugin_view** interface_pointer() { return reinterpret_cast<v3_plugin_view**>(&view_view_); }

    // ---- FUnknown (any thread) ----
    v3_result query_interface(const std::uint8_t* iid, void** obj);
    std::uint32_t add_ref();
    std::uint32_t release();

    // ---- IPlugView ----
    v3_result is_platform_type_supported(const char* type) const;
    v3_result attached(void* parent, const char* type);
    v3_result removed();
    v3_result get_size(v3_view_rect* rect);
    v3_result on_size(v3_view_rect* rect);
    v3_result set_frame(v3_plugin_frame** frame);
    v3_result check_size_constraint(v3_view_rect* rect);

    // ---- IPlugViewContentScaleSupport ----
    v3_result set_content_scale_factor(float factor);

    // ---- the run loop's handlers ----
    void on_timer();
    void on_fd(int fd);

    EditorShell& shell() { return *shell_; }

private:
    Vst3EditorView(Vst3Instance& instance, PluginEditor& editor, ParamSetter& setter);
    ~Vst3EditorView();
    bool request_resize(PixelSize size);
    void leave_run_loop();

    using View = Vst3View<Vst3EditorView>;
    View view_view_;
    View scale_view_;
    View timer_view_;
    View event_view_;

    std::atomic<std::uint32_t> refs_{1};
    Vst3Instance& instance_;
    std::unique_ptr<EditorShell> shell_;
    v3_plugin_frame** frame_ = nullptr;
    v3_run_loop** run_loop_ = nullptr;
    bool timer_registered_ = false;
    bool handler_registered_ = false;
};

}  // namespace varek
