/*
 * Keeps OpenGL textures by name. load decodes an image with stb_image into RGBA and uploads it
 * once per name, find looks a name up, and release_all deletes them all. load and release_all need
 * the window's GL context current. GL never hands out texture 0, so 0 is free to mean "none".
 */
#include "framework/gui/texture_store.h"

#include <GL/gl.h>
#include <stb/stb_image.h>

#include <climits>

#include "framework/log.h"

namespace varek {

std::uintptr_t TextureStore::find(std::string_view name) const {
    const auto it = textures_.find(name);
    return it == textures_.end() ? 0 : std::uintptr_t(it->second);
}

std::uintptr_t TextureStore::load(std::string_view name, std::span<const std::uint8_t> encoded) {
    // A name that is already loaded returns its texture, and the new bytes are ignored.
    if (const std::uintptr_t existing = find(name)) return existing;
    // stb takes the length as an int, so longer input is refused.
    if (encoded.empty() || encoded.size() > std::size_t(INT_MAX)) {
        log_message(LogLevel::Error, "texture " + std::string(name) + ": no image data");
        return 0;
    }
    int width = 0, height = 0, components = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(encoded.data(), int(encoded.size()), &width, &height, &components, 4);
    if (pixels == nullptr) {
        log_message(LogLevel::Error,
                    "texture " + std::string(name) + " does not decode: " + stbi_failure_reason());
        return 0;
    }
    GLint previous = 0;
    // Saves the current 2D binding and restores it after the upload, so the caller's bound texture
    // stays bound.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    stbi_image_free(pixels);
    textures_.emplace(std::string(name), texture);
    return texture;
}

void TextureStore::release_all() {
    // Afterwards find returns 0 for every name, and a new load uploads again.
    for (const auto& [name, texture] : textures_) glDeleteTextures(1, &texture);
    textures_.clear();
}

}  // namespace varek
