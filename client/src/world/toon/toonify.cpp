#include "world/toon/toonify.hpp"

#include "world/toon/toon_material.hpp"

#include <type_traits>

namespace velmora::client {
namespace {

// Only opaque, lit materials get the toon look.
bool takes_toon_look(const StandardMaterial& material) {
    return !material.unlit && material.alpha_mode == AlphaMode::Opaque;
}

// Classifies entities and hands out one toon material per source material.
class Toonifier {
  public:
    Toonifier(Commands& commands, Assets<CustomMaterial>& store, ToonCache& cache,
              const Handle<Shader>& shader)
        : commands_(commands), store_(store), cache_(cache), shader_(shader) {}

    // Marks `e` classified and, when its material takes the toon look, gives it the toon copy of
    // the source `id` (made from `material` the first time). `OwnMaterial` is the entity's own
    // standard-material component, if it has one, which the toon material replaces.
    template <class OwnMaterial>
    void classify(Entity e, const StandardMaterial& material, const void* id, const ToonSource& source) {
        EntityCommands entity = commands_.entity(e);
        entity.insert(ShadingClassified{});
        if (!takes_toon_look(material)) {
            return;
        }
        const Handle<CustomMaterial>* toon = cache_.find(id);
        if (toon == nullptr) {
            toon = &cache_.add(id, source, store_.add(make_toon_material(material, shader_)));
        }
        if constexpr (!std::is_void_v<OwnMaterial>) {
            entity.remove<OwnMaterial>();
        }
        entity.insert(CustomMaterial3d{*toon});
    }

  private:
    Commands& commands_;
    Assets<CustomMaterial>& store_;
    ToonCache& cache_;
    const Handle<Shader>& shader_;
};

} // namespace

bool toon_state(AppState state) {
    return state == AppState::Info || state == AppState::Game;
}

void toonify(Commands commands,
             Query<Entity, const MeshMaterial3d&, Without<ShadingClassified>> with_material,
             Query<Entity, const GltfPrimitiveRef&, Without<MeshMaterial3d>, Without<CustomMaterial3d>,
                   Without<ShadingClassified>>
                 from_file,
             Res<ToonShader> shader, ResMut<Assets<CustomMaterial>> toon_materials, ResMut<ToonCache> cache) {
    if (shader->fragment.state() == LoadState::Loading) {
        return; // nothing is converted before its shader can draw it
    }
    // Without the toon shader every material keeps its standard look.
    const bool no_shader = shader->fragment.is_failed();
    Toonifier toonifier(commands, *toon_materials, *cache, shader->fragment);
    with_material.each([&](Entity e, const MeshMaterial3d& own) {
        const StandardMaterial* material = own.material.get();
        if (material == nullptr) {
            return; // still loading (or gone): looked at again next frame
        }
        if (no_shader) {
            commands.entity(e).insert(ShadingClassified{});
            return;
        }
        toonifier.classify<MeshMaterial3d>(e, *material, own.material.id(), own.material);
    });
    from_file.each([&](Entity e, const GltfPrimitiveRef& ref) {
        if (!ref.document || ref.mesh >= ref.document->meshes.size() ||
            ref.primitive >= ref.document->meshes[ref.mesh].primitives.size()) {
            return; // not drawable either
        }
        if (no_shader) {
            commands.entity(e).insert(ShadingClassified{});
            return;
        }
        const auto& index = ref.get().material;
        const auto& materials = ref.document->materials;
        // A primitive without a material in its file is drawn with the default material; the
        // document itself stands for it.
        if (index && *index < materials.size()) {
            toonifier.classify<void>(e, standard_material_from_gltf(materials[*index]), &materials[*index],
                                     ref.document);
        } else {
            toonifier.classify<void>(e, StandardMaterial{}, ref.document.get(), ref.document);
        }
    });
}

void clear_toon_cache(ResMut<ToonCache> cache) {
    cache->clear();
}

} // namespace velmora::client
