/*
 * Presents one Vst3EditorView to the host as four C interface views: plug view, content scale,
 * timer handler and event handler. Each view points back at the same object and shares its one
 * reference count. Host calls come in through the vtables below, most of them wrapped by guarded()
 * so that a failure answers V3_INTERNAL_ERR. setFrame stores the host frame. attached opens the
 * shell inside the host's window, takes the run loop from that frame and registers the timer and
 * the descriptor handler on it. removed and the destructor take both back off the loop.
 */
#include "framework/vst3/vst3_editor_view.h"

#include <cstring>
#include <string>

#include "framework/log.h"
#include "framework/vst3/vst3_instance.h"

namespace varek {

namespace {

// The host calls each slot with the interface pointer it holds; that pointer is one of the four
// Vst3View members, and each of those was built with `this` as its owner.
Vst3EditorView& self(void* view) {
    return Vst3View<Vst3EditorView>::of(view);
}

// Runs `f` through guarded_host_call under the name `where`, with V3_INTERNAL_ERR as its fallback
// result.
template <class F>
v3_result guarded(const char* where, F&& f) {
    return guarded_host_call(where, v3_result(V3_INTERNAL_ERR), std::forward<F>(f));
}

v3_result query_interface(void* s, const v3_tuid iid, void** obj) {
    return guarded("IPlugView::queryInterface", [&] { return self(s).query_interface(iid, obj); });
}
std::uint32_t add_ref(void* s) {
    return self(s).add_ref();
}
std::uint32_t release(void* s) {
    return self(s).release();
}

// Shared by all four tables, so queryInterface, addRef and release reach the same object and count
// whichever interface pointer the host uses.
constexpr v3_funknown UNKNOWN = {query_interface, add_ref, release};

// The slots are in IPlugView order. Wheel, keys and focus are answered without reaching the view,
// and canResize always answers V3_TRUE.
const v3_plugin_view_cpp VIEW_VTABLE = {
    UNKNOWN,
    {
        [](void* s, const char* type) { return self(s).is_platform_type_supported(type); },
        [](void* s, void* parent, const char* type) {
            return guarded("IPlugView::attached", [&] { return self(s).attached(parent, type); });
        },
        [](void* s) { return guarded("IPlugView::removed", [&] { return self(s).removed(); }); },
        // Wheel and keys come from the X server to our own window.
        [](void*, float) { return v3_result(V3_FALSE); },
        [](void*, std::int16_t, std::int16_t, std::int16_t) { return v3_result(V3_FALSE); },
        [](void*, std::int16_t, std::int16_t, std::int16_t) { return v3_result(V3_FALSE); },
        [](void* s, v3_view_rect* rect) {
            return guarded("IPlugView::getSize", [&] { return self(s).get_size(rect); });
        },
        [](void* s, v3_view_rect* rect) {
            return guarded("IPlugView::onSize", [&] { return self(s).on_size(rect); });
        },
        [](void*, v3_bool) { return v3_result(V3_OK); },
        [](void* s, v3_plugin_frame** frame) {
            return guarded("IPlugView::setFrame", [&] { return self(s).set_frame(frame); });
        },
        [](void*) { return v3_result(V3_TRUE); },
        [](void* s, v3_view_rect* rect) {
            return guarded("IPlugView::checkSizeConstraint",
                           [&] { return self(s).check_size_constraint(rect); });
        },
    },
};

const v3_plugin_view_content_scale_cpp SCALE_VTABLE = {
    UNKNOWN,
    {[](void* s, float factor) {
        return guarded("setContentScaleFactor", [&] { return self(s).set_content_scale_factor(factor); });
    }},
};

// onTimer returns nothing, so the guarded result is dropped; only the guard's handling matters
// here.
const v3_timer_handler_cpp TIMER_VTABLE = {
    UNKNOWN,
    {[](void* s) {
        guarded("ITimerHandler::onTimer", [&] {
            self(s).on_timer();
            return v3_result(V3_OK);
        });
    }},
};

const v3_event_handler_cpp EVENT_VTABLE = {
    UNKNOWN,
    {[](void* s, int fd) {
        guarded("IEventHandler::onFDIsSet", [&] {
            self(s).on_fd(fd);
            return v3_result(V3_OK);
        });
    }},
};

// A reference held for the length of a call that may run frames or call the
// host: a host that lets the view go inside it (from a callback of ours)
// deletes it only once the call is done.
class KeepView {
public:
    // The constructor adds the reference and the destructor gives it back. A release in ~KeepView
    // can therefore be the one that deletes the view, after the call's own work is done.
    explicit KeepView(Vst3EditorView& view) : view_(view) { view_.add_ref(); }
    ~KeepView() { view_.release(); }
    KeepView(const KeepView&) = delete;
    KeepView& operator=(const KeepView&) = delete;

private:
    Vst3EditorView& view_;
};

}  // namespace

// The new view starts with refs_ at 1, and that reference goes to the caller.
Vst3EditorView* Vst3EditorView::create(Vst3Instance& instance, PluginEditor& editor, ParamSetter& setter) {
    return new Vst3EditorView(instance, editor, setter);
}

Vst3EditorView::Vst3EditorView(Vst3Instance& instance, PluginEditor& editor, ParamSetter& setter)
    : view_view_{&VIEW_VTABLE, this},
      scale_view_{&SCALE_VTABLE, this},
      timer_view_{&TIMER_VTABLE, this},
      event_view_{&EVENT_VTABLE, this},
      instance_(instance) {
    // Balanced by the release at the end of the destructor, so the instance outlives its view.
    instance_.add_ref();
    EditorShellHost host;
    // The callback captures `this`. This is sound only because shell_ is owned by the view and is
    // reset in the destructor before the view's memory goes.
    host.request_resize = [this](PixelSize size) { return request_resize(size); };
    shell_ = std::make_unique<EditorShell>(editor, setter, std::move(host));
}

// Leaves the run loop first, so the host can no longer tick a view that is half torn down. The
// instance is told and released last, because instance_ is only a reference.
Vst3EditorView::~Vst3EditorView() {
    leave_run_loop();
    shell_.reset();
    if (frame_ != nullptr) v3_cpp_obj_unref(frame_);
    instance_.view_closed(this);
    instance_.release();
}

// The FUnknown id answers with the plug-view interface. Every hit adds a reference for the caller
// before handing out the pointer.
v3_result Vst3EditorView::query_interface(const std::uint8_t* iid, void** obj) {
    if (obj == nullptr) return V3_INVALID_ARG;
    const struct {
        const std::uint8_t* iid;
        View* view;
    } answers[] = {
        {v3_funknown_iid, &view_view_},
        {v3_plugin_view_iid, &view_view_},
        {v3_plugin_view_content_scale_iid, &scale_view_},
        {v3_timer_handler_iid, &timer_view_},
        {v3_event_handler_iid, &event_view_},
    };
    for (const auto& answer : answers) {
        if (vst3_iid_equal(iid, answer.iid)) {
            add_ref();
            *obj = answer.view;
            return V3_OK;
        }
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

std::uint32_t Vst3EditorView::add_ref() {
    // A relaxed increment is enough for adding. The acquire-release decrement in release() orders
    // every earlier use before the delete.
    return refs_.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::uint32_t Vst3EditorView::release() {
    const std::uint32_t left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

v3_result Vst3EditorView::is_platform_type_supported(const char* type) const {
    return type != nullptr && std::strcmp(type, V3_VIEW_PLATFORM_TYPE_X11) == 0 ? V3_TRUE : V3_FALSE;
}

v3_result Vst3EditorView::attached(void* parent, const char* type) {
    const KeepView keep(*this);
    // A wrong platform type or a null parent answers V3_FALSE before the shell opens anything.
    if (is_platform_type_supported(type) != V3_TRUE || parent == nullptr) return V3_FALSE;
    std::string error;
    if (!shell_->open_embedded(reinterpret_cast<std::uintptr_t>(parent), error)) {
        log_message(LogLevel::Error, "the editor's window could not open: " + error);
        return V3_FALSE;
    }
    // The host's run loop lives on the frame it handed over before.
    if (frame_ != nullptr && run_loop_ == nullptr) {
        v3_cpp_obj_query_interface(frame_, v3_run_loop_iid, &run_loop_);
    }
    if (run_loop_ != nullptr) {
        auto* loop = v3_cpp_obj(run_loop_);
        // Each flag records only a successful registration, so leave_run_loop undoes exactly what
        // was registered.
        timer_registered_ =
            loop->register_timer(run_loop_, reinterpret_cast<v3_timer_handler**>(&timer_view_),
                                 TIMER_PERIOD_MS) == V3_OK;
        handler_registered_ =
            loop->register_event_handler(run_loop_, reinterpret_cast<v3_event_handler**>(&event_view_),
                                         shell_->connection_fd()) == V3_OK;
    }
    if (!timer_registered_) {
        log_message(LogLevel::Warning,
                    "the host offers no run loop timer (IRunLoop): the editor draws only when the host calls "
                    "into it");
    }
    // Without a timer the shell is told it is not timer driven, and it catches up only on host
    // calls such as getSize and onSize.
    shell_->set_timer_driven(timer_registered_);
    shell_->show();
    shell_->on_host_call();
    return V3_OK;
}

// Safe to call twice: the first call clears the flags and run_loop_, so a later call from the
// destructor returns at once.
void Vst3EditorView::leave_run_loop() {
    if (run_loop_ == nullptr) return;
    auto* loop = v3_cpp_obj(run_loop_);
    if (timer_registered_)
        loop->unregister_timer(run_loop_, reinterpret_cast<v3_timer_handler**>(&timer_view_));
    if (handler_registered_) {
        loop->unregister_event_handler(run_loop_, reinterpret_cast<v3_event_handler**>(&event_view_));
    }
    timer_registered_ = handler_registered_ = false;
    v3_cpp_obj_unref(run_loop_);
    run_loop_ = nullptr;
}

v3_result Vst3EditorView::removed() {
    const KeepView keep(*this);
    leave_run_loop();
    // The shell closes only after the loop has let go of both handlers, so no tick or descriptor
    // event reaches a closed window.
    shell_->close();
    return V3_OK;
}

v3_result Vst3EditorView::get_size(v3_view_rect* rect) {
    if (rect == nullptr) return V3_INVALID_ARG;
    // The reference is taken only after the argument check, because a rejected call neither draws
    // nor calls the host.
    const KeepView keep(*this);
    shell_->on_host_call();
    const PixelSize size = shell_->framebuffer_size();
    *rect = {0, 0, std::int32_t(size.width), std::int32_t(size.height)};
    return V3_OK;
}

v3_result Vst3EditorView::on_size(v3_view_rect* rect) {
    if (rect == nullptr) return V3_INVALID_ARG;
    // For example, the rect {10, 20, 810, 620} gives 800 × 600. The result is then passed through
    // adjust_window_size at the host's scale.
    const std::int32_t width = rect->right - rect->left;
    const std::int32_t height = rect->bottom - rect->top;
    // An empty or inverted rect is refused before the cast to unsigned, which would otherwise turn
    // a negative size into a huge one.
    if (width <= 0 || height <= 0) return V3_INVALID_ARG;
    const KeepView keep(*this);
    shell_->set_framebuffer_size(
        adjust_window_size({std::uint32_t(width), std::uint32_t(height)}, shell_->host_scale()));
    shell_->on_host_call();
    return V3_OK;
}

v3_result Vst3EditorView::set_frame(v3_plugin_frame** frame) {
    // Handing over the same frame again would otherwise unref the frame it had just referenced. A
    // new frame is referenced before the old one is released.
    if (frame == frame_) return V3_OK;
    if (frame != nullptr) v3_cpp_obj_ref(frame);
    if (frame_ != nullptr) v3_cpp_obj_unref(frame_);
    frame_ = frame;
    return V3_OK;
}

v3_result Vst3EditorView::check_size_constraint(v3_view_rect* rect) {
    if (rect == nullptr) return V3_INVALID_ARG;
    // A rect of zero or negative extent is raised to 1 so that the unsigned cast stays meaningful.
    // The proposal keeps its left and top, and only right and bottom move to the adjusted size.
    const std::int32_t width = std::max(rect->right - rect->left, 1);
    const std::int32_t height = std::max(rect->bottom - rect->top, 1);
    const PixelSize size =
        adjust_window_size({std::uint32_t(width), std::uint32_t(height)}, shell_->host_scale());
    rect->right = rect->left + std::int32_t(size.width);
    rect->bottom = rect->top + std::int32_t(size.height);
    return V3_TRUE;
}

v3_result Vst3EditorView::set_content_scale_factor(float factor) {
    // Written as a negated comparison, so NaN is refused along with zero and negatives.
    if (!(factor > 0.f)) return V3_INVALID_ARG;
    shell_->set_host_scale(double(factor));
    return V3_OK;
}

void Vst3EditorView::on_timer() {
    const KeepView keep(*this);
    // A host serving its timers inside our call to it: the frame running
    // finishes first, this tick's work waits for the next.
    if (shell_->in_frame()) return;
    shell_->on_timer();
    // The host's GUI thread is a main thread of VST3's: hand over what the
    // audio thread left (restored states, log lines).
    instance_.on_main_thread();
}

void Vst3EditorView::on_fd(int fd) {
    const KeepView keep(*this);
    // Only the X connection's descriptor is passed on; any other descriptor the host reports is
    // ignored.
    if (fd == shell_->connection_fd()) shell_->on_fd();
}

bool Vst3EditorView::request_resize(PixelSize size) {
    // With no frame there is nobody to ask, so the shell's resize request is refused.
    if (frame_ == nullptr) return false;
    size = adjust_window_size(size, shell_->host_scale());
    v3_view_rect rect{0, 0, std::int32_t(size.width), std::int32_t(size.height)};
    // The count is read before resizeView, so that a change afterwards shows the host set a size
    // during the call.
    const std::uint64_t sizes = shell_->host_sizes();
    if (v3_cpp_obj(frame_)->resize_view(frame_, interface_pointer(), &rect) != V3_OK) return false;
    // Hosts answer with onSize, but not all of them: take the size now,
    // unless the host answered inside the call (its size stands).
    if (shell_->host_sizes() == sizes) shell_->set_framebuffer_size(size);
    return true;
}

}  // namespace varek
