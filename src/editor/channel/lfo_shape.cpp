/*
 * Maps a stored wave index and phase to the LFO value the editor draws.
 */
#include "editor/channel/lfo_shape.h"

#include <cmath>

#include "dsp/lfo_wave_value.h"

namespace varek {

float lfo_shape_value(int wave, float phase) {
    const LfoWave shown = wave >= 0 && wave <= int(LfoWave::Random) ? LfoWave(wave) : LfoWave::Sine;
    // Eight steps over -1..0.75: phase 0.3 gives floor(2.4)/8*2-1 = -0.5.
    const float staircase = std::floor(8.f * phase) / 8.f * 2.f - 1.f;
    return lfo_wave_value(shown, phase, staircase);
}

}  // namespace varek
