/*
 * Hashes an extracted view into one 64-bit number by feeding the target size, clear colour, shown
 * draws and view block through a running FNV-1a state. Draws are taken in the order they were
 * appended, not in submission order. Asset handles add their id, version and state, so a reload or
 * a finished load changes the result even when the entity itself did not.
 */
#include "view_signature.hpp"

#include <cstring>
#include <type_traits>

namespace velmora::render::scene3d {
namespace {

// 64-bit FNV-1a over the bytes of plain values.
class Fingerprint {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
        }
    }
    template <class T>
    void value(const T& v) {
        // Hashing raw bytes suits only types that own no memory; a vector would contribute its
        // pointers instead of its contents, which is why uniforms go through bytes().
        static_assert(std::is_trivially_copyable_v<T>);
        bytes(&v, sizeof v);
    }
    template <class T>
    void handle(const Handle<T>& h) {
        value(h.id());
        value(h.version());
        value(h.state());
    }
    [[nodiscard]] std::uint64_t result() const { return hash_; }

  private:
    std::uint64_t hash_ = 0xcbf29ce484222325ull;
};

void add_mesh(Fingerprint& f, const MeshSource& source) {
    if (const auto* asset = std::get_if<const Handle<Mesh>*>(&source)) {
        f.handle(**asset);
    } else {
        // The document address alone does not say which primitive is drawn; the mesh_key hashed
        // later for each draw does.
        f.value(static_cast<const void*>(std::get<const GltfPrimitiveRef*>(source)->document.get()));
    }
}

void add_material(Fingerprint& f, const MaterialSource& source) {
    if (const auto* standard = std::get_if<StandardSource>(&source)) {
        // Only the texture is hashed here, as a standard material's colours and other values are
        // already part of the draw's data record.
        if (standard->texture != nullptr) {
            f.handle(*standard->texture);
        }
        return;
    }
    const CustomMaterial& custom = *std::get<const CustomMaterial*>(source);
    f.handle(custom.fragment);
    f.bytes(custom.uniforms.data(), custom.uniforms.size());
    for (const Handle<Image>& texture : custom.textures) {
        f.handle(texture);
    }
    f.value(custom.alpha_mode);
    f.value(custom.cull);
}

} // namespace

std::uint64_t view_signature(const ExtractedView& view, VkExtent2D extent, const glm::vec4& clear_color,
                             const std::function<bool(const DrawItem&)>& shown) {
    Fingerprint f;
    f.value(extent);
    f.value(clear_color);
    f.value(view.sun_shadows);
    bool custom_shaders = false;
    std::size_t count = 0;
    for (const DrawItem& d : view.draws) {
        if (!shown(d)) {
            // A hidden draw adds nothing, so its movement leaves the signature alone, and a custom
            // shader on it does not bring in the clock.
            continue;
        }
        ++count;
        custom_shaders = custom_shaders || d.shader_key != nullptr;
        f.value(d.entity);
        add_mesh(f, d.mesh);
        add_material(f, d.material);
        f.value(d.mesh_key);
        f.value(d.shader_key);
        f.value(d.material_key);
        f.value(d.cull);
        f.value(d.blend);
        f.value(d.casts_shadows);
        f.value(d.data);
    }
    f.value(count);
    // The view is const, so the elapsed seconds in globals.x are blanked in a copy. Left in, they
    // would give a new signature whenever time advances.
    ViewData data = view.view;
    if (!custom_shaders) {
        data.globals.x = 0.0f;
    }
    f.value(data);
    return f.result();
}

} // namespace velmora::render::scene3d
