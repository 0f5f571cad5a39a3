/*
 * Returns the logo texture the window already holds, loading it from the embedded PNG otherwise.
 */
#include "widgets/logo_texture.h"

#include "widgets/embedded_art.h"

namespace varek {

std::uintptr_t logo_texture(EditorFrameContext& frame) {
    if (const std::uintptr_t loaded = frame.texture(LOGO_TEXTURE)) return loaded;
    return frame.load_texture(LOGO_TEXTURE, logo_png());
}

}  // namespace varek
