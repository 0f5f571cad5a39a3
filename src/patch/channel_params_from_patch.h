#pragma once
// A whole channel built from one patch: how a new instance gets its random
// starting kit (one generated patch per channel), before the parameter tree
// is shared with anyone. Every later change of a channel from a patch goes
// through apply_patch_to_layer instead.

#include "params/channel_params.h"
#include "patch/parsed_patch.h"

namespace varek {

// Any thread but the audio thread; touches nothing shared. Every parameter
// at its definition default, except those that the patch names among the
// keys this reads (74 numbers, 6 names): each of those takes the patch value
// as both its value and its default, so a host's "reset to default" returns
// to the kit's sound. Only the channel's own parameters and layer A are
// set; layer B stays at its defaults.
//
// Numbers are taken as they stand (no MicroTonic conversion; clamped into
// the parameter's range like every value); switches are on from 0.5. The
// names are read with tables of their own, narrower than apply's: a
// "SynthType" of "FM" is read, "Cluster" gives the first value. Numbers
// that are not finite count as absent.
//
// The defaults only hold in the object this returns: assigning it into a
// tree copies values, not definitions.
ChannelParams channel_params_from_patch(const ParsedPatch& patch);

}  // namespace varek
