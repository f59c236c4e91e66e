/*
 * Turns the world's renderable entities into a flat list of draws and an index list giving their
 * submission order. extract_view resets the output, has the lights filled in, then runs the mesh
 * step and the glTF step, which both append through a shared DrawExtractor. That helper checks
 * placement and visibility, finds the material and builds the record, or counts the entity as
 * skipped when an asset is not ready. Sorting comes last because it indexes the finished list. The
 * draws keep pointers into component storages, so the world must not change while they are in use.
 */
#include "view_extract.hpp"

#include <velmora/render/scene3d/light.hpp>

#include <algorithm>
#include <bit>
#include <functional>

namespace velmora::render::scene3d {
namespace {

// A custom material can be drawn once its shader and all its textures are loaded and it stays
// within the uniform and texture limits.
bool custom_material_ready(const CustomMaterial& material) {
    // A null shader covers both an unset handle and one without a loaded asset, and the stage
    // check keeps any other kind of shader out of the fragment slot.
    const Shader* shader = material.fragment.get();
    if (shader == nullptr || shader->stage != ShaderStage::Fragment ||
        material.uniforms.size() > max_custom_uniform_bytes ||
        material.textures.size() > max_custom_textures) {
        return false;
    }
    // A null texture handle does not hold the material back; only a handle that is set but yields
    // no image does.
    return std::all_of(material.textures.begin(), material.textures.end(),
                       [](const Handle<Image>& t) { return t.is_null() || t.get() != nullptr; });
}

// Reads the per-entity components the draw steps share; storages are looked up once, after
// which the sparse sets answer per entity in constant time.
class DrawExtractor {
  public:
    // A storage pointer may be null when no such component storage exists, so each later use tests
    // it first. The eye position is copied, while the output is held by reference and must outlive
    // the extractor.
    DrawExtractor(const World& world, const glm::vec3& eye, ExtractedView& out)
        : eye_(eye), out_(out), globals_(world.find_storage<GlobalTransform>()),
          visibility_(world.find_storage<InheritedVisibility>()),
          no_cast_(world.find_storage<NotShadowCaster>()),
          no_receive_(world.find_storage<NotShadowReceiver>()),
          standard_of_(world.find_storage<MeshMaterial3d>()),
          custom_of_(world.find_storage<CustomMaterial3d>()) {}

    // The entity's transform when it is placed and visible, else null.
    [[nodiscard]] const GlobalTransform* placed(Entity e) const {
        const GlobalTransform* at = globals_ ? globals_->get(e) : nullptr;
        if (at == nullptr) {
            return nullptr;
        }
        // An entity without an InheritedVisibility component counts as visible; only an explicit
        // false hides it.
        const InheritedVisibility* v = visibility_ ? visibility_->get(e) : nullptr;
        return v == nullptr || v->visible ? at : nullptr;
    }

    // The entity's own material: false when it has none or it is not loaded yet.
    [[nodiscard]] bool material_of(Entity e, const StandardMaterial*& standard,
                                   const CustomMaterial*& custom) const {
        // The standard material is looked up first and settles the answer: an entity carrying both
        // kinds never reaches the custom one, even while the standard one is not loaded. At most
        // one of the two output pointers therefore becomes non-null.
        if (const auto* m = standard_of_ ? standard_of_->get(e) : nullptr) {
            standard = m->material.get();
            return standard != nullptr;
        }
        if (const auto* m = custom_of_ ? custom_of_->get(e) : nullptr) {
            custom = m->material.get();
            return custom != nullptr;
        }
        return false;
    }

    // Appends the draw of `mesh` at `at` with exactly one of `standard` and `custom`.
    void add(Entity e, const GlobalTransform& at, MeshSource mesh, const void* mesh_key,
             const StandardMaterial* standard, const Handle<Image>* standard_texture,
             const CustomMaterial* custom) {
        DrawItem d;
        d.entity = e;
        d.mesh = mesh;
        d.mesh_key = mesh_key;
        d.casts_shadows = no_cast_ == nullptr || !no_cast_->contains(e);
        // This is the straight-line distance to the entity's origin, not the depth along the view
        // axis, so turning the camera in place does not reorder blended draws.
        d.depth = glm::length(at.translation() - eye_);
        d.data.model = at.matrix;
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a
        // scale of (2, 1, 1) multiplies normals by (0.5, 1, 1). The result is not unit length.
        d.data.normal_matrix = glm::mat4(glm::transpose(glm::inverse(glm::mat3(at.matrix))));
        std::uint32_t flags = no_receive_ != nullptr && no_receive_->contains(e) ? 0u : kFlagReceiveShadows;
        if (custom != nullptr) {
            // Returning before the push_back at the end leaves no half-filled draw in the list,
            // only a higher skipped count.
            if (!custom_material_ready(*custom)) {
                ++out_.skipped;
                return;
            }
            d.material = custom;
            d.shader_key = custom->fragment.get();
            d.material_key = custom;
            d.blend = custom->alpha_mode == AlphaMode::Blend;
            d.cull = custom->cull;
        } else {
            // A texture still loading holds the draw back; a missing one samples white.
            const bool has_texture = standard_texture != nullptr && !standard_texture->is_null();
            if (has_texture && standard_texture->get() == nullptr) {
                ++out_.skipped;
                return;
            }
            d.material = StandardSource{has_texture ? standard_texture : nullptr};
            // The key is the image and not the material, so two standard materials with different
            // colours but the same texture can share an instanced call; their colours travel in
            // each draw's own data.
            d.material_key = has_texture ? standard_texture->get() : nullptr;
            d.blend = standard->alpha_mode == AlphaMode::Blend;
            d.cull = standard->cull;
            flags |= standard->unlit ? kFlagUnlit : 0u;
            flags |= standard->alpha_mode == AlphaMode::Mask ? kFlagMask : 0u;
            d.data.base_color = standard->base_color;
            d.data.emissive_roughness = glm::vec4(standard->emissive, standard->perceptual_roughness);
            d.data.params =
                glm::vec4(standard->metallic, standard->reflectance, standard->alpha_cutoff, 0.0f);
        }
        // The flag bits are stored unchanged inside a float, so they must be read back as bits and
        // not as a number. This comes after both branches because the standard one overwrites all
        // of params, including w.
        d.data.params.w = std::bit_cast<float>(flags);
        out_.draws.push_back(d);
    }

  private:
    glm::vec3 eye_;
    ExtractedView& out_;
    const ComponentStorage<GlobalTransform>* globals_;
    const ComponentStorage<InheritedVisibility>* visibility_;
    const ComponentStorage<NotShadowCaster>* no_cast_;
    const ComponentStorage<NotShadowReceiver>* no_receive_;
    const ComponentStorage<MeshMaterial3d>* standard_of_;
    const ComponentStorage<CustomMaterial3d>* custom_of_;
};

// Whether `a` is submitted before `b` (indices `ia`, `ib` in the world's order).
bool submitted_before(const DrawItem& a, std::uint32_t ia, const DrawItem& b, std::uint32_t ib) {
    // std::less gives a total order over unrelated pointers, which the built-in < does not
    // promise. The resulting order groups equal keys but may differ between runs.
    const std::less<const void*> less;
    if (a.blend != b.blend) {
        return !a.blend;
    }
    // Farther blended draws go first so nearer ones blend over them: depths 3 and 9 are submitted
    // as 9, 3. State is not compared for them, since grouping could break that order.
    if (a.blend && a.depth != b.depth) {
        return a.depth > b.depth;
    }
    if (!a.blend) { // group equal state so that runs become one instanced draw
        if (a.shader_key != b.shader_key) {
            return less(a.shader_key, b.shader_key);
        }
        if (a.material_key != b.material_key) {
            return less(a.material_key, b.material_key);
        }
        if (a.cull != b.cull) {
            return a.cull < b.cull;
        }
        if (a.mesh_key != b.mesh_key) {
            return less(a.mesh_key, b.mesh_key);
        }
    }
    // Falling back to the index leaves no two draws equal, so the result is deterministic even
    // though std::sort is not stable.
    return ia < ib;
}

} // namespace

void extract_mesh_draws(const World& world, const glm::vec3& eye, ExtractedView& out) {
    const auto* meshes = world.find_storage<Mesh3d>();
    if (meshes == nullptr) {
        return;
    }
    DrawExtractor extractor(world, eye, out);
    // One slot per mesh entity is an upper bound, so the loop appends without reallocating.
    out.draws.reserve(out.draws.size() + meshes->size());
    for (std::uint32_t i = 0; i < meshes->size(); ++i) {
        const Entity e = meshes->entity_at(i);
        const GlobalTransform* at = extractor.placed(e);
        if (at == nullptr) {
            continue;
        }
        // This must stay a reference: the draw stores the handle's address, and the address of a
        // local copy would dangle after this iteration.
        const Handle<Mesh>& handle = meshes->at(i).mesh;
        const Mesh* mesh = handle.get();
        const StandardMaterial* standard = nullptr;
        const CustomMaterial* custom = nullptr;
        // Entities that are unplaced or hidden were passed over above without being counted;
        // skipped grows only for visible ones that cannot be drawn yet.
        if (mesh == nullptr || !extractor.material_of(e, standard, custom)) {
            ++out.skipped;
            continue;
        }
        const Handle<Image>* texture = standard ? &standard->base_color_texture : nullptr;
        extractor.add(e, *at, &handle, mesh, standard, texture, custom);
    }
}

void extract_gltf_draws(const World& world, const glm::vec3& eye, ExtractedView& out) {
    const auto* prims = world.find_storage<GltfPrimitiveRef>();
    if (prims == nullptr) {
        return;
    }
    DrawExtractor extractor(world, eye, out);
    for (std::uint32_t i = 0; i < prims->size(); ++i) {
        const Entity e = prims->entity_at(i);
        const GlobalTransform* at = extractor.placed(e);
        if (at == nullptr) {
            continue;
        }
        const GltfPrimitiveRef& ref = prims->at(i);
        // The checks run from document to mesh to primitive, each making the next index valid, and
        // all must pass before ref.get() is called.
        if (!ref.document || ref.mesh >= ref.document->meshes.size() ||
            ref.primitive >= ref.document->meshes[ref.mesh].primitives.size()) {
            ++out.skipped;
            continue;
        }
        const GltfPrimitive& prim = ref.get();
        const StandardMaterial* standard = nullptr;
        const CustomMaterial* custom = nullptr;
        // This local lives for one iteration only. add copies its values into the draw, and
        // texture stays null in that case, so no pointer to it remains in the list.
        StandardMaterial from_file;
        const Handle<Image>* texture = nullptr;
        // A false result also covers a material that is assigned but not loaded, so such a
        // primitive is drawn with its file's material in the meantime instead of being skipped.
        if (extractor.material_of(e, standard, custom)) {
            texture = standard ? &standard->base_color_texture : nullptr;
        } else {
            // Without a material of its own the primitive uses the one in its file (untextured).
            if (prim.material && *prim.material < ref.document->materials.size()) {
                from_file = standard_material_from_gltf(ref.document->materials[*prim.material]);
            }
            standard = &from_file;
        }
        extractor.add(e, *at, &ref, &prim, standard, texture, custom);
    }
}

void sort_draws(ExtractedView& out) {
    // Only indices are sorted, so the large draw records stay put and an index still tells the
    // append order: mesh entities before glTF primitives.
    out.order.resize(out.draws.size());
    for (std::uint32_t i = 0; i < out.order.size(); ++i) {
        out.order[i] = i;
    }
    std::sort(out.order.begin(), out.order.end(), [&](std::uint32_t ia, std::uint32_t ib) {
        return submitted_before(out.draws[ia], ia, out.draws[ib], ib);
    });
}

void extract_view(const World& world, const Camera3d& camera, const GlobalTransform& camera_at, float aspect,
                  ExtractedView& out) {
    // The output is reused between calls, so every field must be reset here; clearing the vector
    // keeps its capacity. The order list needs no reset because sort_draws resizes and refills it.
    out.view = ViewData{};
    out.sun_shadows = false;
    out.shadow_volume = ShadowVolume{};
    out.draws.clear();
    out.skipped = 0;
    extract_lights(world, camera, camera_at, aspect, out);
    const glm::vec3 eye = camera_at.translation();
    extract_mesh_draws(world, eye, out);
    extract_gltf_draws(world, eye, out);
    sort_draws(out);
}

} // namespace velmora::render::scene3d
