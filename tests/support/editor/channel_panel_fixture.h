#pragma once
// The channel panel alone in a headless frame of a whole test editor, for
// the channel columns' tests: the selected channel and voice layer, clicks
// and drags aimed at widgets by label, and the edited layer's parameters.
//
// Threads: the test's thread plays the host's GUI thread.

#include <cstddef>
#include <functional>
#include <string_view>

#include "editor/channel/channel_panel.h"
#include "support/editor/editor_harness.h"

namespace varek::test {

struct ChannelPanelFixture {
    EditorHarness h;
    std::size_t channel = 0;
    bool layer_b = false;

    ChannelPanelFixture() { h.memory().clear(); }

    std::function<void(EditorContext&)> body() {
        return [this](EditorContext& ui) { channel_panel(ui, h.state(), channel, h.setter(), layer_b); };
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) h.panel_frame(body());
    }
    void click(std::string_view label) { h.gui().click(label, h.panel_body(body())); }
    bool shown(std::string_view label) { return h.gui().widgets().find(label) != nullptr; }
    const WidgetRecord& widget(std::string_view label) { return h.gui().widget(label); }
    VoiceLayerParams& layer() {
        ChannelParams& c = h.state().params->channels[channel];
        return layer_b ? c.layer_b : c.layer_a;
    }
    // A vertical drag of 30 points up from the widget's centre.
    void drag(std::string_view label) {
        const ImVec2 from = widget(label).centre();
        h.gui().drag(from, ImVec2(from.x, from.y - 30.f), 4, h.panel_body(body()));
    }
};

}  // namespace varek::test
