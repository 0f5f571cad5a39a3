#pragma once
// The live project's text, kept in its parts (project/project_parts.h) and
// brought up to date by writing again only the parts whose data changed:
// the undo history takes its steps from here, and a song save its text.
//
// What changed is found cheaply. Parameters: their global write count
// (Param::values_written), then each channel's values against the ones its
// two patches were written from. The pattern set: its lock's revision count
// (util/guarded.h), then each channel pattern against the copy its text was
// written from, bit for bit (models/identical_values.h). The song: its
// lock's revision count, then its text. The sample paths against a copy; the
// chain, the slice markers, the channel names and the globals are small and
// written every time. A part written again whose text came out the same is
// kept as it was, so equal projects always hold the same parts.
//
// Threads: GUI thread (one holder at a time: the editor keeps it behind a
// lock). Takes each store's lock on its own, as serialize_project does.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "models/pattern_set.h"
#include "models/song_store.h"
#include "project/project.h"
#include "project/project_parts.h"
#include "project/project_snapshot.h"

namespace varek {

class ProjectTextCache {
public:
    // Brings every part up to date with the live project (the first call
    // writes them all). True when the text changed since the last call.
    // Throws std::bad_alloc when memory runs out; the next call then
    // writes every part again.
    bool update(const ProjectHandles& project);

    // The parts as the last update left them, compressed: an undo step.
    // Empty before the first update.
    ProjectSnapshot snapshot() const;
    // The whole text as the last update left it: the same bytes that
    // serialize_project writes for the same project.
    std::string text() const;

private:
    // Takes `text` as the part's new text when it differs from the kept one.
    void put(std::size_t part, std::string text);

    void update_globals(const PluginParams& params);
    void update_patches(const PluginParams& params);
    void update_sample_paths(SamplePaths& paths);
    void update_song(Guarded<Song>& song);
    void update_chain(Guarded<PatternChain>& chain);
    void update_patterns(Guarded<PatternSet>& patterns);
    void update_slice_markers(Guarded<SliceMarkers>& markers);
    void update_channel_names(Guarded<ChannelNames>& names);

    std::array<std::string, PROJECT_PART_COUNT> texts_;
    std::array<ProjectSnapshot::Part, PROJECT_PART_COUNT> stored_;
    // Every part is written and the copies below are what they were written from.
    bool complete_ = false;
    // Inside update: whether every part is to be written, and whether one changed.
    bool fresh_ = false;
    bool changed_ = false;

    std::uint64_t values_written_ = 0;
    std::array<std::vector<float>, CHANNEL_COUNT> channel_values_;
    std::vector<float> values_buffer_;
    std::array<std::optional<std::string>, SAMPLE_SLOT_COUNT> sample_paths_;
    std::uint64_t song_revision_ = 0;
    std::uint64_t patterns_revision_ = 0;
    std::unique_ptr<PatternSet> patterns_ = std::make_unique<PatternSet>();
};

}  // namespace varek
