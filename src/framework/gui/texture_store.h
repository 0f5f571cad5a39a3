#pragma once
// The textures of one window's GL context, by name: images the editor hands
// over encoded (PNG and the other formats stb_image reads), decoded and
// uploaded once, kept until the window closes.
//
// Threads: the GUI thread, with the window's GL context current.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace varek {

class TextureStore {
public:
    TextureStore() = default;
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;
    // The textures must be released (release_all) while the context is current.
    ~TextureStore() = default;

    // The texture loaded under `name`, or 0.
    std::uintptr_t find(std::string_view name) const;
    // Decodes `encoded` into a texture under `name` (the one already there
    // when the name is taken). 0, with a log line, when it does not decode.
    std::uintptr_t load(std::string_view name, std::span<const std::uint8_t> encoded);
    // Deletes every texture.
    void release_all();

private:
    std::map<std::string, unsigned int, std::less<>> textures_;
};

}  // namespace varek
