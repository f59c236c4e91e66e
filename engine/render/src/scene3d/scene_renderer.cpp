/*
 * Draws 3D views of the world into colour targets with Vulkan dynamic rendering. A view is
 * extracted into a draw list, culled and matched with cached GPU objects, written to per-view
 * buffers, then recorded as an optional sun shadow pass and a main pass. Views share one shadow
 * map and one set of scratch lists, so they must be recorded one after another. Signatures of what
 * a view shows let a caller leave an unchanged picture alone. Asset caches are keyed by address,
 * guarded by weak pointers, and swept after the GPU is idle.
 */
#include <velmora/render/scene3d/scene_renderer.hpp>

#include "bounds.hpp"
#include "custom_uniforms.hpp"
#include "draw_runs.hpp"
#include "frame_data.hpp"
#include "gpu_objects.hpp"
#include "pipelines.hpp"
#include "shader_inputs.hpp"
#include "view_extract.hpp"
#include "view_signature.hpp"

#include <velmora/app/log.hpp>
#include <velmora/render/descriptors.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <span>
#include <unordered_map>

namespace velmora::render {
namespace {

const std::uint32_t kMeshVert[] =
#include "mesh.vert.inc"
    ;
const std::uint32_t kCustomVert[] =
#include "custom.vert.inc"
    ;
const std::uint32_t kCustomDrawVert[] =
#include "custom_draw.vert.inc"
    ;
const std::uint32_t kShadowVert[] =
#include "shadow.vert.inc"
    ;
const std::uint32_t kStandardFrag[] =
#include "standard.frag.inc"
    ;

// Budget shared by the texture sets, the white set and the custom materials' sets; a custom
// material takes one for each frame slot it is drawn in.
constexpr std::uint32_t kMaxTextureSets = 2048;
// A view takes one set for each frame slot it is recorded in.
constexpr std::uint32_t kMaxViewSets = 256;
constexpr std::uint64_t kShadowCacheFrames = 600; // frames a camera's kept shadow map outlives its last use

using namespace scene3d;

VkCullModeFlags vk_cull(CullMode m) {
    switch (m) {
    case CullMode::Front:
        return VK_CULL_MODE_FRONT_BIT;
    case CullMode::None:
        return VK_CULL_MODE_NONE;
    default:
        return VK_CULL_MODE_BACK_BIT;
    }
}

// Starts rendering into the whole shadow map, cleared to the far plane or on top of what it holds.
void begin_shadow_pass(VkCommandBuffer cmd, GpuImage& shadow_map, bool clear = true) {
    shadow_map.transition(cmd, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    auto depth = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    depth.imageView = shadow_map.view();
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
    // Loading keeps the depths copied in from the still casters, so that the moving ones are drawn
    // over them; the clear value below is then ignored.
    depth.loadOp = clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
    // The depths are read after the pass, by sampling or by a copy, so they have to be stored.
    depth.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    depth.clearValue.depthStencil = {1.0f, 0};
    auto info = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, shadow_map.extent()};
    info.layerCount = 1;
    info.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &info);
}

// Ends the shadow pass and leaves the map ready for the views to sample (or as `layout` says).
void end_shadow_pass(VkCommandBuffer cmd, GpuImage& shadow_map,
                     VkImageLayout layout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL) {
    // A layout change may not happen inside dynamic rendering, so the pass ends first.
    vkCmdEndRendering(cmd);
    shadow_map.transition(cmd, layout);
}

// Copies the whole of one depth image of the shadow map's size into another.
void copy_depth(VkCommandBuffer cmd, GpuImage& from, GpuImage& to) {
    // Leaves `from` as a transfer source and `to` as a transfer destination; the caller moves `to`
    // on to the layout it needs next.
    from.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    to.transition(cmd, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    VkImageCopy region{};
    region.srcSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
    region.dstSubresource = {VK_IMAGE_ASPECT_DEPTH_BIT, 0, 0, 1};
    // The size comes from `from` alone, so `to` must be at least as large.
    region.extent = {from.extent().width, from.extent().height, 1};
    vkCmdCopyImage(cmd, from.image(), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, to.image(),
                   VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1, &region);
}

// The GPU objects one extracted draw binds in the main pass.
struct GpuDraw {
    // Points into `meshes`. An unordered_map keeps its elements in place as it grows, and the
    // sweep runs before a view is prepared, so the pointer holds for the whole recording.
    const GpuMesh* mesh = nullptr;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkDescriptorSet material_set = VK_NULL_HANDLE;
    VkCullModeFlags cull = VK_CULL_MODE_BACK_BIT;
};

// The standard material's pipelines for the target's format.
struct StandardPipelines {
    VkPipeline opaque = VK_NULL_HANDLE;
    VkPipeline blend = VK_NULL_HANDLE;
};

// Draws instances of meshes, binding a mesh's buffers only when it differs from the last one.
class MeshDrawer {
  public:
    // Make a new one for each pass: it remembers what it bound itself and knows nothing of buffers
    // bound by other code.
    explicit MeshDrawer(VkCommandBuffer cmd) : cmd_(cmd) {}

    // Draws `count` instances of `mesh` whose records start at `first`.
    void draw(const GpuMesh& mesh, std::uint32_t first, std::uint32_t count) {
        if (&mesh != bound_) {
            VkDeviceSize offset = 0;
            VkBuffer buffer = mesh.vertices.buffer.get();
            vkCmdBindVertexBuffers(cmd_, 0, 1, &buffer, &offset);
            // A mesh without indices leaves the previous index buffer bound, which does no harm as
            // its draw call does not read one.
            if (mesh.indices.buffer) {
                vkCmdBindIndexBuffer(cmd_, mesh.indices.buffer.get(), 0, mesh.index_type);
            }
            bound_ = &mesh;
        }
        if (mesh.indices.buffer) {
            // The last argument is the first instance, which makes the instance index equal to the
            // draw's position in `sequence` and so to its record in the draw buffer.
            vkCmdDrawIndexed(cmd_, mesh.count, count, 0, 0, first);
        } else {
            vkCmdDraw(cmd_, mesh.count, count, 0, first);
        }
    }

  private:
    VkCommandBuffer cmd_;
    const GpuMesh* bound_ = nullptr;
};

// Draws with equal material state share their pipeline, descriptor set and cull mode.
bool same_material(const DrawItem& a, const DrawItem& b) {
    // The keys alone do not settle it: `blend` picks the pipeline and `cull` becomes dynamic
    // state, so draws that differ in either need their own GpuDraw.
    return a.shader_key == b.shader_key && a.material_key == b.material_key && a.blend == b.blend &&
           a.cull == b.cull;
}

} // namespace

// All state behind SceneRenderer: device objects made once, caches that fill on demand, and
// scratch lists for the view in hand. The context and the texture store are held by reference and
// must outlive it. The scratch lists describe just the view extracted last, so nothing may extract
// another one while a view is being recorded.
struct SceneRenderer::Impl {
    GpuContext& ctx;
    TextureStore& textures;
    std::shared_ptr<spdlog::logger> log = log::logger("engine::render");

    UniqueShaderModule mesh_vert, custom_vert, custom_draw_vert, shadow_vert, standard_frag;
    UniqueDescriptorSetLayout view_layout, standard_layout, custom_layout;
    UniquePipelineLayout standard_pipeline_layout, custom_pipeline_layout;
    UniqueDescriptorPool pool;
    UniqueSampler shadow_sampler;
    std::map<std::pair<VkFormat, bool>, UniquePipeline> standard_pipelines; // (format, blend)
    UniquePipeline shadow_pipeline;
    // One map serves all views: a view with sun shadows fills it right before its main pass
    // samples it. The view sets point at this image, so replacing it would mean writing those sets
    // again.
    std::optional<GpuImage> shadow_map;
    // Views of equal size can share an image, because the main pass clears it at the start and
    // does not keep its contents.
    std::map<std::pair<std::uint32_t, std::uint32_t>, GpuImage> depth_images; // by extent

    // What a view's shaders read: the view's uniforms, one record per draw, and the set that binds
    // both with the shadow map. Kept apart by slot and view, so that filling one does not touch
    // data another frame is still reading.
    struct ViewBuffers {
        GpuBuffer view;
        GpuBuffer draws;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, ViewBuffers> view_buffers; // (slot, view)

    // Asset caches, keyed by the asset's value and dropped once it is gone.
    struct MeshEntry {
        // Tells a live asset from a dead one whose address has been given to a new object. A new
        // entry starts out expired, so its first use uploads.
        std::weak_ptr<const void> alive;
        std::uint64_t version = 0;
        std::optional<GpuMesh> gpu; // none: the mesh cannot be drawn
    };
    std::unordered_map<const void*, MeshEntry> meshes;
    struct TextureEntry {
        std::weak_ptr<const Image> alive;
        std::optional<GpuImage> gpu;
        UniqueSampler sampler;
        // Stays null when the upload failed, which marks the texture as unusable while its image
        // lives.
        VkDescriptorSet set = VK_NULL_HANDLE;
        std::uint64_t generation = 0; // unique per upload, so that sets know what they point at
    };
    std::unordered_map<const Image*, TextureEntry> texture_cache;
    std::uint64_t texture_generations = 0;
    GpuImage white;
    UniqueSampler white_sampler;
    VkDescriptorSet white_set = VK_NULL_HANDLE;
    // Per-slot uniform buffers of custom materials, refilled whenever the material is drawn; a
    // set's textures are rewritten only when the uploads they point at changed (0: white).
    struct CustomEntry {
        // One buffer and one set for each slot, since uniforms are rewritten while the frame of
        // another slot may still read its own.
        std::array<GpuBuffer, kSlots> uniforms{};
        std::array<VkDescriptorSet, kSlots> sets{};
        std::array<std::array<std::uint64_t, max_custom_textures>, kSlots> written{};
    };
    std::unordered_map<const CustomMaterial*, CustomEntry> custom_cache;
    struct CustomPipeline {
        std::weak_ptr<const Shader> alive;
        UniqueShaderModule module;
        bool reads_draw_index = false; // picks the vertex stage that passes the index on
        std::map<std::pair<VkFormat, bool>, UniquePipeline> pipelines;
    };
    std::unordered_map<const Shader*, CustomPipeline> custom_pipelines;
    std::uint64_t frames = 0;

    // The view being recorded; kept between views so that their memory is reused.
    ExtractedView extracted;
    // Extracted draws whose GPU objects exist, in submission order: first those the camera may
    // see (the main pass), then the shadow casters that may reach the shadow map. A draw's
    // position is its instance index.
    std::vector<std::uint32_t> sequence;
    std::vector<GpuDraw> gpu_draws; // the GPU objects of `sequence`, position by position
    std::uint32_t main_count = 0;   // how many of `sequence` the main pass draws
    std::uint32_t still_count = 0;  // how many casters after those are still ones, kept in the cache
    // Casters are gathered here and then appended to `sequence`. A draw that is both seen and
    // casting has two records, one in each part.
    std::vector<std::uint32_t> shadow_sequence;
    std::vector<GpuDraw> shadow_gpu_draws;
    bool culling = true;

    // The still casters' shadow map of one camera, kept between frames; the shadow map the
    // views sample is a copy of it with the moving casters drawn over it.
    struct ShadowCache {
        std::optional<GpuImage> still_map;
        // Belongs together with the matrix below: a view that reuses the map takes over both.
        ShadowVolume volume; // what `still_map` was drawn for
        glm::mat4 light_view_proj{1.0f};
        // Of the set of still casters in the map; a different value means that one came, went or
        // changed.
        std::uint64_t fingerprint = 0;
        std::uint64_t generation = 0; // of the drawing in `still_map`; 0: none yet
        std::uint64_t last_frame = 0;
        CasterHistory history;
    };
    // The key is the entity's bits, so two cameras never share a map even when their volumes are
    // alike.
    std::unordered_map<std::uint64_t, ShadowCache> shadow_caches; // by camera entity
    std::uint64_t shadow_generations = 0;
    std::uint64_t shadow_map_holds = 0; // the still drawing `shadow_map` is a plain copy of; 0: other
    // This view's plan: the cache, and whether its still casters are drawn again.
    ShadowCache* shadow_cache = nullptr;
    // Set either way by reuse_shadow_volume; the later steps may raise it but do not lower it.
    bool redraw_still = false;
    std::vector<CasterPose> caster_poses;
    // Hold caster positions counted from `main_count`, not indices into the extracted draws.
    std::vector<std::uint32_t> still_casters, moving_casters;
    std::vector<std::uint32_t> reordered;
    std::vector<GpuDraw> reordered_gpu;
    std::vector<DrawRun> main_runs;
    std::vector<DrawRun> shadow_runs;

    // What each view showed when last drawn, so that a view is drawn again only when its picture
    // changes: the window's by the last call of `views_changed`, the render targets' by camera.
    std::optional<std::uint64_t> shown_window;
    struct ShownTarget {
        VkImage image = VK_NULL_HANDLE; // what was drawn into; a replaced image starts blank
        // 0 when no signature could be taken after drawing.
        std::uint64_t signature = 0;
    };
    std::unordered_map<std::uint64_t, ShownTarget> shown_targets;

    explicit Impl(GpuContext& c, TextureStore& t) : ctx(c), textures(t) {}

    Status init();
    Result<VkDescriptorSet> allocate_set(VkDescriptorSetLayout layout) {
        return allocate_descriptor_set(ctx, pool.get(), layout);
    }
    Result<VkPipeline> standard_pipeline(VkFormat format, bool blend);
    const GpuMesh* mesh_for(const void* key, const Handle<Mesh>& handle, const Mesh* mesh);
    const GpuMesh* gltf_mesh_for(const GltfPrimitive& primitive,
                                 const std::shared_ptr<const GltfDocument>& doc);
    const GpuMesh* cached_mesh(const void* key, std::uint64_t version,
                               const std::function<std::shared_ptr<const void>()>& alive,
                               const std::function<Result<GpuMesh>()>& upload);
    // Gives the set for a texture, or the white one for a null handle. `ready` is lowered but
    // never raised, so the caller starts it at true.
    VkDescriptorSet texture_set(const Handle<Image>& handle, bool& ready);
    bool custom_draw(const CustomMaterial& material, std::uint32_t slot, VkFormat format, GpuDraw& draw);
    void write_custom_set(VkDescriptorSet set, const GpuBuffer& uniforms,
                          const std::array<const TextureEntry*, max_custom_textures>& tex);
    const GpuMesh* gpu_mesh(const MeshSource& source);
    // The signature of what `camera` would show in a target of `extent` (extracted into
    // `extracted`); none for a camera that cannot draw.
    std::optional<std::uint64_t> signature_of(const World& world, Entity camera, VkExtent2D extent);
    // Whether a draw may reach a pixel of the extracted view or a texel of its shadow map.
    [[nodiscard]] bool may_show(const DrawItem& draw, const Frustum& view_volume,
                                const Frustum& shadow_volume) const;
    bool gpu_material(const DrawItem& d, std::uint32_t slot, VkFormat format,
                      const StandardPipelines& standard, GpuDraw& out);
    void prepare_draws(std::uint32_t slot, VkFormat format, const StandardPipelines& standard,
                       SceneStats& stats);
    void write_view_buffers(ViewBuffers& vb) const;
    void reuse_shadow_volume(Entity camera);
    void split_still_casters();
    void draw_casters(VkCommandBuffer cmd, std::span<const DrawRun> runs, std::uint32_t first,
                      SceneStats& stats);
    bool record_still_casters(VkCommandBuffer cmd, VkDescriptorSet view_set, SceneStats& stats);
    void record_shadow_pass(VkCommandBuffer cmd, VkDescriptorSet view_set, SceneStats& stats);
    void record_main_pass(VkCommandBuffer cmd, const ColorTarget& target, GpuImage& depth,
                          VkDescriptorSet view_set, const glm::vec4& clear, SceneStats& stats);
    Result<SceneStats> record_view(VkCommandBuffer cmd, std::uint32_t slot, std::uint32_t view, Entity camera,
                                   const ColorTarget& target, const glm::vec4& clear);
    ViewBuffers* buffers_for(std::uint32_t slot, std::uint32_t view, std::size_t draws);
    GpuImage* depth_for(VkExtent2D extent);
    void sweep();
};

// Creates what does not depend on a target's format: shaders, layouts, pool, shadow objects and
// the white texture. Each step uses the ones before it, so their order matters, and the first
// failure ends it with an error. Pipelines for the main pass come later, when a target's format is
// known.
Status SceneRenderer::Impl::init() {
    auto mv = create_shader_module(ctx, kMeshVert);
    auto cv = create_shader_module(ctx, kCustomVert);
    auto cdv = create_shader_module(ctx, kCustomDrawVert);
    auto sv = create_shader_module(ctx, kShadowVert);
    auto sf = create_shader_module(ctx, kStandardFrag);
    if (!mv || !cv || !cdv || !sv || !sf) {
        return Error{"cannot load the 3D shaders"};
    }
    mesh_vert = std::move(mv.value());
    custom_vert = std::move(cv.value());
    custom_draw_vert = std::move(cdv.value());
    shadow_vert = std::move(sv.value());
    standard_frag = std::move(sf.value());

    const VkShaderStageFlags both = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
    // Set 0 of both pipeline layouts: view uniforms, draw records and the shadow map. buffers_for
    // writes the same three bindings in the same order.
    const VkDescriptorSetLayoutBinding view_bindings[3] = {
        {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, both, nullptr},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, both, nullptr},
        {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
    };
    const VkDescriptorSetLayoutBinding standard_bindings[1] = {
        {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr}};
    std::array<VkDescriptorSetLayoutBinding, 1 + max_custom_textures> custom_bindings{};
    custom_bindings[0] = {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    // Binding 0 is the uniform block, so texture 0 sits at binding 1, texture 1 at binding 2 and
    // so on; write_custom_set uses the same shift.
    for (std::uint32_t i = 1; i < custom_bindings.size(); ++i) {
        custom_bindings[i] = {i, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT,
                              nullptr};
    }
    auto vl = create_descriptor_set_layout(ctx, view_bindings);
    auto sl = create_descriptor_set_layout(ctx, standard_bindings);
    auto cl = create_descriptor_set_layout(ctx, custom_bindings);
    if (!vl || !sl || !cl) {
        return Error{"cannot create the 3D descriptor layouts"};
    }
    view_layout = std::move(vl.value());
    standard_layout = std::move(sl.value());
    custom_layout = std::move(cl.value());
    for (auto [second, out] : {std::pair{standard_layout.get(), &standard_pipeline_layout},
                               std::pair{custom_layout.get(), &custom_pipeline_layout}}) {
        // Both layouts begin with the view layout, so one view set serves standard and custom
        // materials; they differ in set 1.
        const VkDescriptorSetLayout sets[2] = {view_layout.get(), second};
        auto layout = create_pipeline_layout(ctx, sets);
        if (!layout) {
            return Error{layout.error()};
        }
        *out = std::move(layout.value());
    }

    // Sized for the worst case, in which all sets of the texture budget belong to custom materials
    // with a uniform block and every texture binding in use. That gives 256 + 2048 = 2304 uniform
    // buffers, the same as the number of sets.
    const VkDescriptorPoolSize sizes[3] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kMaxViewSets + kMaxTextureSets},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kMaxViewSets},
        {VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER,
         kMaxViewSets + kMaxTextureSets * (1 + max_custom_textures)},
    };
    auto p = create_descriptor_pool(ctx, kMaxViewSets + kMaxTextureSets, sizes);
    if (!p) {
        return Error{p.error()};
    }
    pool = std::move(p.value());

    VkSamplerCreateInfo sinfo{};
    sinfo.magFilter = VK_FILTER_LINEAR;
    sinfo.minFilter = VK_FILTER_LINEAR;
    // Outside the map the sampler returns the white border, a depth of 1, so the comparison passes
    // for references up to 1 and such places count as lit.
    sinfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    // With comparison on, a sample is the filtered result of depth tests instead of a filtered
    // depth, which softens shadow edges. A reference no farther than the stored depth passes.
    sinfo.compareEnable = VK_TRUE;
    sinfo.compareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    auto sampler = render::create_sampler(ctx, sinfo);
    if (!sampler) {
        return Error{sampler.error()};
    }
    shadow_sampler = std::move(sampler.value());

    // Sampled by the views, and a copy destination because the kept still casters are copied into
    // it.
    auto shadow = create_depth_image(ctx, {kShadowSize, kShadowSize},
                                     VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT);
    if (!shadow) {
        return Error{shadow.error()};
    }
    shadow_map = std::move(shadow.value());
    // The shadow pass binds just the view set, so the standard layout serves here even though its
    // set 1 stays unbound.
    auto sp = create_pipeline(ctx, {shadow_vert.get(), VK_NULL_HANDLE, standard_pipeline_layout.get(),
                                    VK_FORMAT_UNDEFINED, PipelineKind::Shadow});
    if (!sp) {
        return Error{sp.error()};
    }
    shadow_pipeline = std::move(sp.value());

    // A white texel for materials without a texture and unused custom texture bindings.
    Image white_image;
    white_image.width = 1;
    white_image.height = 1;
    white_image.rgba8 = {255, 255, 255, 255};
    auto w = upload_texture(ctx, white_image);
    // Default sampler settings are enough, as the image is a single texel.
    auto ws = create_sampler(ctx, SamplerSettings{});
    auto set = allocate_set(standard_layout.get());
    if (!w || !ws || !set) {
        return Error{"cannot create the default texture"};
    }
    white = std::move(w.value());
    white_sampler = std::move(ws.value());
    white_set = set.value();
    write_sampled_image(ctx, white_set, 0, white_sampler.get(), white.view());

    // The shadow map is sampled by every view, also when nothing renders into it.
    return ctx.submit_and_wait([&](VkCommandBuffer cmd) {
        // An empty pass clears the map to depth 1, which shadows nothing, and leaves it in the
        // layout that the view sets name.
        begin_shadow_pass(cmd, *shadow_map);
        end_shadow_pass(cmd, *shadow_map);
    });
}

// Makes the pipeline on first use for a format and keeps it for as long as the renderer lives, so
// returned handles stay valid. A failure is not stored, and the next view tries again.
Result<VkPipeline> SceneRenderer::Impl::standard_pipeline(VkFormat format, bool blend) {
    const auto key = std::pair{format, blend};
    if (auto it = standard_pipelines.find(key); it != standard_pipelines.end()) {
        return it->second.get();
    }
    auto p = create_pipeline(ctx, {mesh_vert.get(), standard_frag.get(), standard_pipeline_layout.get(),
                                   format, blend ? PipelineKind::Blend : PipelineKind::Opaque});
    if (!p) {
        return Error{p.error()};
    }
    return standard_pipelines.emplace(key, std::move(p.value())).first->second.get();
}

// Returns the GPU mesh for `key`, uploading it when the key is new, the version differs or the old
// owner is gone. The two callbacks run just on that slow path, so the caller pays nothing for
// building them into real data when the mesh is unchanged. Null means that the mesh cannot be
// drawn.
const GpuMesh* SceneRenderer::Impl::cached_mesh(const void* key, std::uint64_t version,
                                                const std::function<std::shared_ptr<const void>()>& alive,
                                                const std::function<Result<GpuMesh>()>& upload) {
    MeshEntry& entry = meshes[key];
    // The fast path (an unchanged mesh) touches no reference counts.
    if (entry.version == version && !entry.alive.expired()) {
        // A failed upload is remembered as an empty entry, so it is neither retried nor logged
        // again until the version changes.
        return entry.gpu ? &*entry.gpu : nullptr;
    }
    if (entry.gpu) {
        ctx.wait_idle(); // the old buffers may be in use by frames in flight
    }
    entry.alive = alive();
    entry.version = version;
    // The old buffers go before the new ones are made, so both need not fit in memory together.
    entry.gpu.reset();
    auto gpu = upload();
    if (gpu) {
        entry.gpu = std::move(gpu.value());
    } else {
        log->warn("mesh not drawn: {}", gpu.error());
    }
    return entry.gpu ? &*entry.gpu : nullptr;
}

// Uploads an asset mesh when needed and then frees its CPU arrays if nothing asks to keep them.
// `mesh` must not be null, as it is read both by the upload and by the test after it.
const GpuMesh* SceneRenderer::Impl::mesh_for(const void* key, const Handle<Mesh>& handle, const Mesh* mesh) {
    const GpuMesh* gpu = cached_mesh(
        key, handle.version(), [&] { return std::shared_ptr<const void>(handle.shared()); },
        [&] { return upload_mesh(ctx, *mesh); });
    // Once on the GPU, a mesh that nothing else reads needs no copy on the CPU.
    AssetSlot<Mesh>* slot = handle.slot();
    // Arrays are released just once and just for the mesh that the slot still holds; if the slot
    // has been given another value, that one is left alone. The GPU copy must exist first, since
    // the arrays are its source.
    if (gpu != nullptr && !mesh->keep_on_cpu && !mesh->positions.empty() && slot != nullptr &&
        slot->value.get() == mesh) {
        slot->value->release_arrays();
    }
    return gpu;
}

// Caches a glTF primitive under its own address while the weak pointer follows the document. The
// version is a constant 1, so an entry is renewed just when its document has gone. The CPU mesh is
// a temporary built inside the upload callback and is gone once that returns.
const GpuMesh* SceneRenderer::Impl::gltf_mesh_for(const GltfPrimitive& primitive,
                                                  const std::shared_ptr<const GltfDocument>& doc) {
    return cached_mesh(
        &primitive, 1, [&] { return std::shared_ptr<const void>(doc); },
        [&] { return upload_mesh(ctx, Mesh::from_gltf(primitive)); });
}

VkDescriptorSet SceneRenderer::Impl::texture_set(const Handle<Image>& handle, bool& ready) {
    if (handle.is_null()) {
        // `ready` is left as it is: a material without a texture has nothing to wait for.
        return white_set;
    }
    // The shared pointer keeps the image alive through the upload below.
    const std::shared_ptr<const Image> image = handle.shared();
    if (!image) {
        ready = false; // still loading or failed: the draw waits for it
        return VK_NULL_HANDLE;
    }
    TextureEntry& entry = texture_cache[image.get()];
    // True for a first use and for an address taken over from a dead image, so both go through the
    // same upload.
    if (entry.alive.expired()) {
        if (entry.set != VK_NULL_HANDLE) {
            // Frames in flight may still read the old set and image, and both are about to be
            // given up.
            ctx.wait_idle();
            vkFreeDescriptorSets(ctx.device(), pool.get(), 1, &entry.set);
        }
        entry = TextureEntry{};
        entry.alive = image;
        // A new number per upload lets custom sets notice that an image at a known address is a
        // different one.
        entry.generation = ++texture_generations;
        auto gpu = upload_texture(ctx, *image);
        auto sampler = create_sampler(ctx, image->settings.sampler);
        auto set = allocate_set(standard_layout.get());
        // The entry stays behind with a null set and a live weak pointer, so later calls skip the
        // upload and end at the `ready` test below, without a new warning each frame.
        if (!gpu || !sampler || !set) {
            log->warn("texture '{}' not usable: {}", handle.path(),
                      !gpu ? gpu.error() : (!sampler ? sampler.error() : set.error()));
            ready = false;
            return VK_NULL_HANDLE;
        }
        entry.gpu = std::move(gpu.value());
        entry.sampler = std::move(sampler.value());
        entry.set = set.value();
        write_sampled_image(ctx, entry.set, 0, entry.sampler.get(), entry.gpu->view());
    }
    // Also reached for an entry whose earlier upload failed; its null set lowers `ready`.
    ready = ready && entry.set != VK_NULL_HANDLE;
    return entry.set;
}

// Fills `draw` for a custom material and writes this slot's uniforms; false means that the draw is
// skipped in this view. It goes from textures to shader module to pipeline to per-slot set, so a
// material that waits for a texture costs no pipeline. The GPU must be done with `slot`, because
// its buffer and set are written here.
bool SceneRenderer::Impl::custom_draw(const CustomMaterial& material, std::uint32_t slot, VkFormat format,
                                      GpuDraw& draw) {
    const std::shared_ptr<const Shader> shader = material.fragment.shared();
    // The sizes are checked before anything is written, since the uniform block and the texture
    // arrays have fixed capacities.
    if (!shader || shader->stage != ShaderStage::Fragment ||
        material.uniforms.size() > max_custom_uniform_bytes ||
        material.textures.size() > max_custom_textures) {
        return false;
    }
    // Textures first: a material waits until all of them are loaded.
    std::array<const TextureEntry*, max_custom_textures> tex{};
    for (std::size_t i = 0; i < material.textures.size(); ++i) {
        // Starts at true for each texture, so that one missing texture is noticed at once.
        bool ready = true;
        texture_set(material.textures[i], ready);
        if (!ready) {
            return false;
        }
        // A null handle finds no entry and leaves a null pointer, which later becomes the white
        // texture. The pointers stay valid while further textures are added, as the map does not
        // move its elements.
        const auto it = texture_cache.find(material.textures[i].get());
        tex[i] = it == texture_cache.end() ? nullptr : &it->second;
    }
    CustomPipeline& cp = custom_pipelines[shader.get()];
    if (cp.alive.expired()) {
        if (cp.module) {
            // Pipelines made from the old shader may still be in use by frames in flight.
            ctx.wait_idle();
        }
        cp = CustomPipeline{};
        cp.alive = shader;
        auto module = create_shader_module(ctx, shader->spirv);
        if (!module) {
            log->warn("custom shader not usable: {}", module.error());
            return false;
        }
        cp.module = std::move(module.value());
        cp.reads_draw_index = spirv_reads_input_location(shader->spirv, kDrawIndexLocation);
    }
    // A masked material uses the opaque pipeline, so it writes depth and does not blend.
    const bool blend = material.alpha_mode == AlphaMode::Blend;
    // Creates an empty slot for a new format and blend pair. If the pipeline fails the slot stays
    // empty, and the next draw tries again.
    auto& pipeline = cp.pipelines[{format, blend}];
    if (!pipeline) {
        VkShaderModule vertex = cp.reads_draw_index ? custom_draw_vert.get() : custom_vert.get();
        auto p = create_pipeline(ctx, {vertex, cp.module.get(), custom_pipeline_layout.get(), format,
                                       blend ? PipelineKind::Blend : PipelineKind::Opaque});
        if (!p) {
            log->warn("custom material pipeline failed: {}", p.error());
            return false;
        }
        pipeline = std::move(p.value());
    }
    CustomEntry& entry = custom_cache[&material];
    const bool fresh_set = entry.sets[slot] == VK_NULL_HANDLE;
    if (fresh_set) {
        // Always of the maximum size, so a material whose uniforms grow keeps its buffer and the
        // set that points at it.
        auto buffer = create_buffer(ctx, max_custom_uniform_bytes, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                    MemoryUse::HostVisible);
        auto set = allocate_set(custom_layout.get());
        if (!buffer || !set) {
            return false;
        }
        // Stored together, so a null set means that this slot has neither.
        entry.uniforms[slot] = std::move(buffer.value());
        entry.sets[slot] = set.value();
    }
    const std::span block(static_cast<std::byte*>(entry.uniforms[slot].memory.mapped()),
                          max_custom_uniform_bytes);
    // Packed on each call, so a changed uniform needs no tracking; it is the set's textures that
    // are compared.
    if (!pack_custom_uniforms(material.uniforms, block)) {
        return false;
    }
    draw.pipeline = pipeline.get();
    draw.layout = custom_pipeline_layout.get();
    draw.material_set = entry.sets[slot];
    draw.cull = vk_cull(material.cull);
    std::array<std::uint64_t, max_custom_textures> generations{};
    // A material whose first texture has generation 7 and that uses no other gives 7, 0, 0 and so
    // on; 0 stands for white, and real uploads start at 1.
    for (std::uint32_t i = 0; i < max_custom_textures; ++i) {
        generations[i] = tex[i] != nullptr && tex[i]->gpu ? tex[i]->generation : 0;
    }
    // A fresh set has to be written even when the numbers agree: without textures they are all 0,
    // just like the initial value of `written`.
    if (fresh_set || generations != entry.written[slot]) {
        write_custom_set(entry.sets[slot], entry.uniforms[slot], tex);
        entry.written[slot] = generations;
    }
    return true;
}

// Writes every binding of a custom set in one update. Bindings without a texture get the white
// texel, so a shader may read any of them and finds a valid image.
void SceneRenderer::Impl::write_custom_set(VkDescriptorSet set, const GpuBuffer& uniforms,
                                           const std::array<const TextureEntry*, max_custom_textures>& tex) {
    VkDescriptorBufferInfo ubo{uniforms.buffer.get(), 0, max_custom_uniform_bytes};
    // The writes point into these arrays and at `ubo`, which must therefore live until the update
    // call at the end.
    std::array<VkDescriptorImageInfo, max_custom_textures> images{};
    std::array<VkWriteDescriptorSet, 1 + max_custom_textures> writes{};
    writes[0] = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    writes[0].dstSet = set;
    writes[0].descriptorCount = 1;
    writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
    writes[0].pBufferInfo = &ubo;
    for (std::uint32_t i = 0; i < max_custom_textures; ++i) {
        const TextureEntry* t = tex[i];
        images[i] = t != nullptr && t->gpu ? VkDescriptorImageInfo{t->sampler.get(), t->gpu->view(),
                                                                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL}
                                           : VkDescriptorImageInfo{white_sampler.get(), white.view(),
                                                                   VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        writes[1 + i] = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
        writes[1 + i].dstSet = set;
        writes[1 + i].dstBinding = 1 + i;
        writes[1 + i].descriptorCount = 1;
        writes[1 + i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        writes[1 + i].pImageInfo = &images[i];
    }
    vkUpdateDescriptorSets(ctx.device(), static_cast<std::uint32_t>(writes.size()), writes.data(), 0,
                           nullptr);
}

// Returns the buffers and set of one view in one slot, making or growing them as needed; null when
// an allocation fails. Buffers and set may be replaced or rewritten here, so the GPU must have
// finished the slot's earlier use of this view.
SceneRenderer::Impl::ViewBuffers* SceneRenderer::Impl::buffers_for(std::uint32_t slot, std::uint32_t view,
                                                                   std::size_t draws) {
    ViewBuffers& vb = view_buffers[{slot, view}];
    // At least 64 records, so small scenes do not allocate again for each added object.
    const VkDeviceSize needed = std::max<std::size_t>(draws, 64) * sizeof(DrawData);
    bool rewrite = false;
    if (!vb.view.buffer) {
        auto b =
            create_buffer(ctx, sizeof(ViewData), VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT, MemoryUse::HostVisible);
        auto set = allocate_set(view_layout.get());
        if (!b || !set) {
            return nullptr;
        }
        vb.view = std::move(b.value());
        vb.set = set.value();
        rewrite = true;
    }
    if (vb.draws.size < needed) {
        // Doubling keeps growth rare: from room for 64 records, a view with 100 draws gets
        // max(100, 128) = 128. The old contents are not copied, as write_view_buffers fills the
        // buffer anew for each view.
        auto b = create_buffer(ctx, std::max(needed, vb.draws.size * 2), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT,
                               MemoryUse::HostVisible);
        // If this fails right after the uniform buffer was made, the size is still too small on
        // the next call, so that call comes back here and the set gets written then.
        if (!b) {
            return nullptr;
        }
        vb.draws = std::move(b.value());
        rewrite = true;
    }
    // A new buffer leaves the set pointing at the old one or at nothing, so all three bindings are
    // written again.
    if (rewrite) {
        VkDescriptorBufferInfo ubo{vb.view.buffer.get(), 0, sizeof(ViewData)};
        VkDescriptorBufferInfo ssbo{vb.draws.buffer.get(), 0, VK_WHOLE_SIZE};
        // Names the layout the shadow map must be in during a main pass; the shadow pass ends by
        // putting it there.
        VkDescriptorImageInfo shadow{shadow_sampler.get(), shadow_map->view(),
                                     VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
        std::array<VkWriteDescriptorSet, 3> writes{};
        for (std::uint32_t i = 0; i < 3; ++i) {
            writes[i] = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
            writes[i].dstSet = vb.set;
            writes[i].dstBinding = i;
            writes[i].descriptorCount = 1;
        }
        writes[0].descriptorType = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
        writes[0].pBufferInfo = &ubo;
        writes[1].descriptorType = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        writes[1].pBufferInfo = &ssbo;
        writes[2].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        writes[2].pImageInfo = &shadow;
        vkUpdateDescriptorSets(ctx.device(), 3, writes.data(), 0, nullptr);
    }
    return &vb;
}

// Finds or makes the depth image for an extent. Map elements do not move, so the pointer stays
// good while other sizes are added.
GpuImage* SceneRenderer::Impl::depth_for(VkExtent2D extent) {
    const auto key = std::pair{extent.width, extent.height};
    if (auto it = depth_images.find(key); it != depth_images.end()) {
        return &it->second;
    }
    // No extra usage: this depth serves one main pass and is not sampled or copied.
    auto d = create_depth_image(ctx, extent, 0);
    if (!d) {
        log->error("cannot create a depth image: {}", d.error());
        return nullptr;
    }
    return &depth_images.emplace(key, std::move(d.value())).first->second;
}

// Drops cache entries whose assets are gone and shadow maps not used for a while. A first look
// finds out whether there is anything to drop, because waiting for the GPU is the costly part and
// would stall each call otherwise.
void SceneRenderer::Impl::sweep() {
    bool any = false;
    for (const auto& [k, e] : meshes) {
        any = any || e.alive.expired();
    }
    for (const auto& [k, e] : texture_cache) {
        any = any || e.alive.expired();
    }
    for (const auto& [k, e] : custom_pipelines) {
        any = any || e.alive.expired();
    }
    // A camera that has not been drawn for a while gives its kept shadow map back.
    const auto unused = [&](const auto& kv) { return kv.second.last_frame + kShadowCacheFrames < frames; };
    any = any || std::any_of(shadow_caches.begin(), shadow_caches.end(), unused);
    if (!any) {
        return;
    }
    ctx.wait_idle();
    std::erase_if(meshes, [](const auto& kv) { return kv.second.alive.expired(); });
    std::erase_if(texture_cache, [&](const auto& kv) {
        if (!kv.second.alive.expired()) {
            return false;
        }
        // The set is a plain handle that no destructor returns to the pool, unlike the image and
        // the sampler.
        if (kv.second.set != VK_NULL_HANDLE) {
            VkDescriptorSet set = kv.second.set;
            vkFreeDescriptorSets(ctx.device(), pool.get(), 1, &set);
        }
        return true;
    });
    std::erase_if(custom_pipelines, [](const auto& kv) { return kv.second.alive.expired(); });
    // `shadow_cache` may point at an entry dropped here; reuse_shadow_volume sets it again before
    // the next shadow pass uses it.
    std::erase_if(shadow_caches, unused);
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneRenderer::~SceneRenderer() {
    if (impl_) {
        // The last frames may still use the buffers, images and pipelines that are destroyed next.
        impl_->ctx.wait_idle();
    }
}

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::create(GpuContext& ctx, TextureStore& textures) {
    auto impl = std::make_unique<Impl>(ctx, textures);
    // A renderer is handed out just when setup succeeded, so the other methods can count on the
    // layouts, the shadow map and the white texture.
    if (auto s = impl->init(); !s) {
        return Error{s.error()};
    }
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

// Sends a draw's mesh source to the cache that fits it. Assets and glTF primitives share one map,
// keyed by the address of the mesh or of the primitive; may_show later looks up bounds there by
// the draw's mesh key.
const GpuMesh* SceneRenderer::Impl::gpu_mesh(const MeshSource& source) {
    if (const auto* asset = std::get_if<const Handle<Mesh>*>(&source)) {
        const Mesh* mesh = (*asset)->get();
        return mesh_for(mesh, **asset, mesh);
    }
    const GltfPrimitiveRef& ref = *std::get<const GltfPrimitiveRef*>(source);
    return gltf_mesh_for(ref.get(), ref.document);
}

// Fills the pipeline, layout, set and cull mode of `out` and leaves its mesh alone. On false `out`
// may be half filled and must not be drawn.
bool SceneRenderer::Impl::gpu_material(const DrawItem& d, std::uint32_t slot, VkFormat format,
                                       const StandardPipelines& standard, GpuDraw& out) {
    if (const auto* custom = std::get_if<const CustomMaterial*>(&d.material)) {
        return custom_draw(**custom, slot, format, out);
    }
    const StandardSource& source = std::get<StandardSource>(d.material);
    bool ready = true;
    out.material_set = source.texture != nullptr ? texture_set(*source.texture, ready) : white_set;
    out.pipeline = d.blend ? standard.blend : standard.opaque;
    out.layout = standard_pipeline_layout.get();
    out.cull = vk_cull(d.cull);
    return ready;
}

// Turns the extracted draws into `sequence` and `gpu_draws`, which run in step: main pass draws
// first, then shadow casters. Draws without a usable mesh or material count as skipped, those
// outside both volumes as culled. The light's matrix must be final before this runs, since casters
// are culled against it.
void SceneRenderer::Impl::prepare_draws(std::uint32_t slot, VkFormat format,
                                        const StandardPipelines& standard, SceneStats& stats) {
    sequence.clear();
    gpu_draws.clear();
    shadow_sequence.clear();
    shadow_gpu_draws.clear();
    const Frustum view_volume = frustum_of(extracted.view.view_proj);
    const Frustum shadow_volume = frustum_of(extracted.view.light_view_proj);
    // Neighbours in submission order mostly share their mesh and material: look each up once
    // per change.
    const DrawItem* mesh_of = nullptr;
    const DrawItem* material_of = nullptr;
    const GpuMesh* mesh = nullptr;
    GpuDraw material;
    bool material_ready = false;
    for (const std::uint32_t index : extracted.order) {
        const DrawItem& d = extracted.draws[index];
        // Remembering the last draw looked at, not just the result, means that a mesh that failed
        // is not looked up again for its neighbours.
        if (mesh_of == nullptr || d.mesh_key != mesh_of->mesh_key) {
            mesh = gpu_mesh(d.mesh);
            mesh_of = &d;
        }
        if (mesh == nullptr) {
            ++stats.skipped;
            continue;
        }
        const Aabb box = world_bounds(mesh->bounds, d.data.model);
        const bool in_view = !culling || may_intersect(view_volume, box);
        // Blended draws cast no shadow. A caster outside the camera's view is kept, as its shadow
        // may still fall into it.
        const bool in_shadow = extracted.sun_shadows && d.casts_shadows && !d.blend &&
                               (!culling || may_intersect(shadow_volume, box));
        // Culling comes before the material, so an object out of sight does not load a texture or
        // build a pipeline.
        if (!in_view && !in_shadow) {
            ++stats.culled;
            continue;
        }
        if (material_of == nullptr || !same_material(d, *material_of)) {
            material_ready = gpu_material(d, slot, format, standard, material);
            // Set also when the material is not ready, so that following draws with the same
            // material are skipped without asking again.
            material_of = &d;
        }
        if (!material_ready) {
            ++stats.skipped;
            continue;
        }
        GpuDraw g = material;
        g.mesh = mesh;
        if (in_view) {
            sequence.push_back(index);
            gpu_draws.push_back(g);
        }
        if (in_shadow) {
            shadow_sequence.push_back(index);
            shadow_gpu_draws.push_back(g);
        }
    }
    // The shadow pass's records follow the main pass's in the one draw buffer.
    main_count = static_cast<std::uint32_t>(sequence.size());
    // If A is only seen, B is seen and casts, and C only casts, the result is A, B, B, C with a
    // main count of 2.
    sequence.insert(sequence.end(), shadow_sequence.begin(), shadow_sequence.end());
    gpu_draws.insert(gpu_draws.end(), shadow_gpu_draws.begin(), shadow_gpu_draws.end());
}

// Fills the view's mapped buffers; record i belongs to the draw at position i of `sequence`. It
// has to run after the casters are reordered, or instance indices would pick another draw's
// record, and the buffer must already have room for the whole sequence.
void SceneRenderer::Impl::write_view_buffers(ViewBuffers& vb) const {
    std::memcpy(vb.view.memory.mapped(), &extracted.view, sizeof extracted.view);
    auto* out = static_cast<DrawData*>(vb.draws.memory.mapped());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        out[i] = extracted.draws[sequence[i]].data;
    }
}

// Keeps the light's view of the camera's cached still casters while it still covers the camera's
// shadowed range, so that their map need not be drawn again.
void SceneRenderer::Impl::reuse_shadow_volume(Entity camera) {
    shadow_cache = &shadow_caches[camera.to_bits()];
    // Marks the cache as in use, which keeps the sweep from dropping it.
    shadow_cache->last_frame = frames;
    // Generation 0 means that nothing has been drawn into the cache yet, so there is no volume to
    // reuse.
    if (shadow_cache->generation != 0 && still_serves(shadow_cache->volume, extracted.shadow_volume)) {
        // The matrix, the texel size and the volume are taken over together, since the main pass
        // has to look up shadows with the same projection the kept map was drawn with.
        extracted.view.light_view_proj = shadow_cache->light_view_proj;
        extracted.view.shadow_params.z = shadow_cache->volume.texel;
        extracted.shadow_volume = shadow_cache->volume;
        redraw_still = false;
    } else {
        // The cache keeps its old volume for now; split_still_casters stores the new one when it
        // settles the plan.
        redraw_still = true;
    }
}

// Orders the casters after the main pass's draws as still ones, then moving ones (each group in
// submission order, so that equal neighbours still merge), and decides whether the still ones
// must be drawn again: when the volume moved or the set of still casters or any of them changed.
void SceneRenderer::Impl::split_still_casters() {
    const auto casters = static_cast<std::uint32_t>(sequence.size()) - main_count;
    caster_poses.resize(casters);
    for (std::uint32_t i = 0; i < casters; ++i) {
        const DrawItem& d = extracted.draws[sequence[main_count + i]];
        // The pose is what tells a still caster from a moving one: the entity, its GPU mesh and
        // its model matrix.
        caster_poses[i] = {d.entity.to_bits(), gpu_draws[main_count + i].mesh, d.data.model};
    }
    ShadowCache& cache = *shadow_cache;
    cache.history.classify(caster_poses, still_casters, moving_casters);
    reordered.clear();
    reordered_gpu.clear();
    // With four casters of which the second moves, the order 0, 1, 2, 3 becomes 0, 2, 3, 1 and the
    // still count is 3.
    for (const auto* group : {&still_casters, &moving_casters}) {
        for (const std::uint32_t i : *group) {
            reordered.push_back(sequence[main_count + i]);
            reordered_gpu.push_back(gpu_draws[main_count + i]);
        }
    }
    // Both lists are permuted alike and in place behind the main draws, so a position still means
    // the same draw in each.
    std::copy(reordered.begin(), reordered.end(), sequence.begin() + main_count);
    std::copy(reordered_gpu.begin(), reordered_gpu.end(), gpu_draws.begin() + main_count);
    still_count = static_cast<std::uint32_t>(still_casters.size());
    // Catches a change among the still casters while the volume itself could be kept.
    if (cache.history.still_fingerprint() != cache.fingerprint) {
        redraw_still = true;
    }
    if (redraw_still) {
        // Records what the map is about to show. If the volume was reused, this stores the same
        // values again; the new generation tells record_shadow_pass that the shared map is out of
        // date.
        cache.volume = extracted.shadow_volume;
        cache.light_view_proj = extracted.view.light_view_proj;
        cache.fingerprint = cache.history.still_fingerprint();
        cache.generation = ++shadow_generations;
    }
}

// Draws runs of casters into the shadow pass already begun, with the view set already bound. Runs
// count from the start of the part they were made from, and `first` is where that part begins in
// `sequence`: with a part at 10, a run at 2 starts at instance 12.
void SceneRenderer::Impl::draw_casters(VkCommandBuffer cmd, std::span<const DrawRun> runs,
                                       std::uint32_t first, SceneStats& stats) {
    set_full_viewport(cmd, shadow_map->extent());
    // The pipeline's cull mode is dynamic, so it must be set here. With no culling both sides of a
    // surface cast, which open meshes need.
    vkCmdSetCullMode(cmd, VK_CULL_MODE_NONE);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, shadow_pipeline.get());
    MeshDrawer drawer(cmd);
    for (const DrawRun& run : runs) {
        const GpuMesh& mesh = *gpu_draws[first + run.first].mesh;
        drawer.draw(mesh, first + run.first, run.count);
        stats.shadow_draws += run.count;
        // A cuboid has 36 indices, so 4 instances add 36 / 3 * 4 = 48 triangles.
        stats.shadow_triangles += mesh.count / 3 * run.count;
        ++stats.shadow_draw_calls;
    }
}

// Draws the still casters into the camera's cache when it is out of date; false when its image
// cannot be made.
bool SceneRenderer::Impl::record_still_casters(VkCommandBuffer cmd, VkDescriptorSet view_set,
                                               SceneStats& stats) {
    ShadowCache& cache = *shadow_cache;
    if (!cache.still_map) {
        // Same size as the shared map, as the copy between them covers the whole image.
        auto image = create_depth_image(ctx, shadow_map->extent(), VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
        if (!image) {
            log->error("cannot create the kept shadow map: {}", image.error());
            return false;
        }
        cache.still_map = std::move(image.value());
        // A new image holds nothing yet, even if the plan found the volume and the casters
        // unchanged.
        redraw_still = true;
    }
    // The image still holds the right depths and was left as a transfer source by the pass that
    // drew it.
    if (!redraw_still) {
        return true;
    }
    shadow_pass_runs(extracted.draws, std::span(sequence).subspan(main_count, still_count), shadow_runs);
    begin_shadow_pass(cmd, *cache.still_map);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, standard_pipeline_layout.get(), 0, 1,
                            &view_set, 0, nullptr);
    draw_casters(cmd, shadow_runs, main_count, stats);
    // Nothing samples this map; its next use is the copy into the shared one.
    end_shadow_pass(cmd, *cache.still_map, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
    return true;
}

// Brings the shared shadow map up to date for this view with as little work as possible. Still
// casters come from the camera's kept map, moving ones are drawn over a copy of it, and when
// neither part differs from what the map holds nothing is recorded. On each path the map ends in
// the layout for sampling.
void SceneRenderer::Impl::record_shadow_pass(VkCommandBuffer cmd, VkDescriptorSet view_set,
                                             SceneStats& stats) {
    if (!record_still_casters(cmd, view_set, stats)) {
        // Without a cache every caster is drawn straight into the shadow map.
        shadow_pass_runs(extracted.draws, std::span(sequence).subspan(main_count), shadow_runs);
        begin_shadow_pass(cmd, *shadow_map);
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, standard_pipeline_layout.get(), 0, 1,
                                &view_set, 0, nullptr);
        draw_casters(cmd, shadow_runs, main_count, stats);
        end_shadow_pass(cmd, *shadow_map);
        // The map now shows a mix that matches no kept drawing, so the next view may not take it
        // for one.
        shadow_map_holds = 0;
        return;
    }
    const std::uint32_t moving_first = main_count + still_count;
    // Generations are unique across cameras, so an equal number means this camera's current
    // drawing and not that of another one.
    if (moving_first == sequence.size() && shadow_map_holds == shadow_cache->generation) {
        return; // the shadow map already shows exactly the still casters
    }
    copy_depth(cmd, *shadow_cache->still_map, *shadow_map);
    shadow_pass_runs(extracted.draws, std::span(sequence).subspan(moving_first), shadow_runs);
    if (shadow_runs.empty()) {
        // No pass follows that would move the map out of its copy layout, so it is done here.
        shadow_map->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        shadow_map_holds = shadow_cache->generation;
        return;
    }
    // Not cleared, or the still casters just copied in would be lost.
    begin_shadow_pass(cmd, *shadow_map, false);
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, standard_pipeline_layout.get(), 0, 1,
                            &view_set, 0, nullptr);
    draw_casters(cmd, shadow_runs, moving_first, stats);
    end_shadow_pass(cmd, *shadow_map);
    // Moving casters are in the map now, so even an unchanged still map has to be copied again
    // next time to remove them.
    shadow_map_holds = 0;
}

// Draws the view's main part into the target, cleared first to the camera's colour. The target
// image must already be in the colour attachment layout, as just the depth image is moved here.
// The shadow map must be finished before, since rendering cannot be interrupted for it.
void SceneRenderer::Impl::record_main_pass(VkCommandBuffer cmd, const ColorTarget& target, GpuImage& depth,
                                           VkDescriptorSet view_set, const glm::vec4& clear,
                                           SceneStats& stats) {
    // This part starts at 0, so a run's first position is also its first instance.
    main_pass_runs(extracted.draws, std::span(sequence).first(main_count), main_runs);
    depth.transition(cmd, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    auto color = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = target.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue.color = {{clear.r, clear.g, clear.b, clear.a}};
    auto datt = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    datt.imageView = depth.view();
    datt.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
    datt.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    // No later pass reads this depth, so the driver is free to drop it.
    datt.storeOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    datt.clearValue.depthStencil = {1.0f, 0};
    auto rinfo = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    rinfo.renderArea = {{0, 0}, target.extent};
    rinfo.layerCount = 1;
    rinfo.colorAttachmentCount = 1;
    rinfo.pColorAttachments = &color;
    rinfo.pDepthAttachment = &datt;
    vkCmdBeginRendering(cmd, &rinfo);
    set_full_viewport(cmd, target.extent);
    // What is bound so far, so that runs with equal state cause no repeated commands.
    VkPipeline bound = VK_NULL_HANDLE;
    VkPipelineLayout bound_layout = VK_NULL_HANDLE;
    VkDescriptorSet bound_set = VK_NULL_HANDLE;
    // A value no draw has, so the first run always sets the cull mode. Zero would not do, as that
    // is the value for no culling.
    VkCullModeFlags bound_cull = VK_CULL_MODE_FLAG_BITS_MAX_ENUM;
    MeshDrawer drawer(cmd);
    for (const DrawRun& run : main_runs) {
        const GpuDraw& d = gpu_draws[run.first];
        if (d.pipeline != bound) {
            vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, d.pipeline);
            bound = d.pipeline;
        }
        if (d.layout != bound_layout) {
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, d.layout, 0, 1, &view_set, 0,
                                    nullptr);
            bound_layout = d.layout;
            // Set 1 has another layout in the two pipeline layouts, so the material set must be
            // bound again after a switch.
            bound_set = VK_NULL_HANDLE;
        }
        if (d.material_set != bound_set) {
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, d.layout, 1, 1, &d.material_set, 0,
                                    nullptr);
            bound_set = d.material_set;
        }
        if (d.cull != bound_cull) {
            vkCmdSetCullMode(cmd, d.cull);
            bound_cull = d.cull;
        }
        drawer.draw(*d.mesh, run.first, run.count);
        (extracted.draws[sequence[run.first]].blend ? stats.blend_draws : stats.opaque_draws) += run.count;
        stats.triangles += d.mesh->count / 3 * run.count;
        ++stats.draw_calls;
    }
    vkCmdEndRendering(cmd);
}

// Records the view held in `extracted`. Order matters: the reused light volume comes before
// culling, the casters are split before the draw records are written, and the buffers are filled
// before the passes that read them. Needs `target` with a non-zero extent.
Result<SceneStats> SceneRenderer::Impl::record_view(VkCommandBuffer cmd, std::uint32_t slot,
                                                    std::uint32_t view, Entity camera,
                                                    const ColorTarget& target, const glm::vec4& clear) {
    SceneStats stats;
    // Starts with the draws that extraction already left out, so the total covers both stages.
    stats.skipped = extracted.skipped;
    // Both are asked for even if one goes unused, so prepare_draws can pick either without a
    // failure path.
    auto opaque = standard_pipeline(target.format, false);
    auto blend = standard_pipeline(target.format, true);
    if (!opaque || !blend) {
        return Error{opaque ? blend.error() : opaque.error()};
    }
    if (extracted.sun_shadows) {
        reuse_shadow_volume(camera);
    }
    prepare_draws(slot, target.format, {opaque.value(), blend.value()}, stats);
    if (extracted.sun_shadows) {
        split_still_casters();
    }
    // Asked for after culling, when the number of records is known, counting a draw twice if it is
    // in both passes.
    ViewBuffers* vb = buffers_for(slot, view, sequence.size());
    GpuImage* depth = depth_for(target.extent);
    if (vb == nullptr || depth == nullptr) {
        return Error{"cannot allocate the view's buffers"};
    }
    write_view_buffers(*vb);
    if (extracted.sun_shadows) {
        record_shadow_pass(cmd, vb->set, stats);
    }
    record_main_pass(cmd, target, *depth, vb->set, clear, stats);
    return stats;
}

// Records one view of the world into a command buffer that the caller began and will submit.
// `slot` names the frame whose earlier work is finished, `view` tells apart the views recorded
// into that same frame. Errors come back for a bad slot or camera; an empty target is no error and
// yields zero counts.
Result<SceneStats> SceneRenderer::record(VkCommandBuffer cmd, std::uint32_t slot, std::uint32_t view,
                                         World& world, Entity camera_entity, const ColorTarget& target) {
    Impl& im = *impl_;
    // The custom materials keep fixed arrays with one element per slot.
    if (slot >= kSlots) {
        return Error{"frame slot out of range"};
    }
    const Camera3d* camera = world.get<Camera3d>(camera_entity);
    const GlobalTransform* camera_at = world.get<GlobalTransform>(camera_entity);
    if (camera == nullptr || camera_at == nullptr) {
        return Error{"the camera entity has no Camera3d or GlobalTransform"};
    }
    // Also keeps the aspect ratio below from dividing by zero.
    if (target.extent.width == 0 || target.extent.height == 0) {
        return SceneStats{};
    }
    // Sweeps at views 64, 128 and so on, before extraction and preparation, so that no pointer
    // into the caches is held while entries are erased.
    if (++im.frames % 64 == 0) {
        im.sweep();
    }
    const float aspect = static_cast<float>(target.extent.width) / static_cast<float>(target.extent.height);
    extract_view(world, *camera, *camera_at, aspect, im.extracted);
    return im.record_view(cmd, slot, view, camera_entity, target, camera->clear_color);
}

// Also changes signatures, because may_show then lets every draw count.
void SceneRenderer::set_culling(bool enabled) {
    impl_->culling = enabled;
}

// Extracts the view and hashes what could be visible in it. This overwrites `extracted`, so it
// must not run between a view's extraction and the end of its recording. It records nothing and
// uploads nothing.
std::optional<std::uint64_t> SceneRenderer::Impl::signature_of(const World& world, Entity camera_entity,
                                                               VkExtent2D extent) {
    const Camera3d* camera = world.get<Camera3d>(camera_entity);
    const GlobalTransform* camera_at = world.get<GlobalTransform>(camera_entity);
    if (camera == nullptr || camera_at == nullptr || extent.width == 0 || extent.height == 0) {
        return std::nullopt;
    }
    const float aspect = static_cast<float>(extent.width) / static_cast<float>(extent.height);
    extract_view(world, *camera, *camera_at, aspect, extracted);
    const Frustum view_volume = frustum_of(extracted.view.view_proj);
    // This is the light's own fresh matrix, as the kept shadow volume is swapped in later, when
    // the view is recorded.
    const Frustum shadow_volume = frustum_of(extracted.view.light_view_proj);
    // Draws out of reach of both volumes are left to the predicate, so an object moving out of
    // sight need not cause a redraw.
    return view_signature(extracted, extent, camera->clear_color,
                          [&](const DrawItem& d) { return may_show(d, view_volume, shadow_volume); });
}

// Errs on the side of yes: a wrong yes costs a redraw, a wrong no would leave an old picture
// standing. It applies the same tests as prepare_draws, but takes bounds from meshes already
// uploaded.
bool SceneRenderer::Impl::may_show(const DrawItem& d, const Frustum& view_volume,
                                   const Frustum& shadow_volume) const {
    if (!culling) {
        return true;
    }
    const auto entry = meshes.find(d.mesh_key);
    if (entry == meshes.end() || !entry->second.gpu) {
        return true; // its bounds are known once it is on the GPU
    }
    const Aabb box = world_bounds(entry->second.gpu->bounds, d.data.model);
    return may_intersect(view_volume, box) ||
           (extracted.sun_shadows && d.casts_shadows && !d.blend && may_intersect(shadow_volume, box));
}

// Tells whether the window's view or a render target would look different now. The window's
// signature is stored at once, so asking twice without a change in between gives false for it the
// second time. Targets are compared here but updated by render_target_cameras when they are really
// drawn.
bool SceneRenderer::views_changed(World& world, Entity window_camera, VkExtent2D window_extent) {
    Impl& im = *impl_;
    const std::optional<std::uint64_t> window =
        window_camera.is_null() ? std::nullopt : im.signature_of(world, window_camera, window_extent);
    // Two absent signatures are equal, so a window without a usable camera does not ask for
    // frames; gaining or losing one does.
    bool changed = window != im.shown_window;
    im.shown_window = window;
    // Once the window has changed the answer is known, and the extraction of the other views is
    // saved.
    if (const auto* storage = world.find_storage<Camera3d>(); storage != nullptr && !changed) {
        for (const Entity e : storage->entities()) {
            const Camera3d& c = *storage->get(e);
            // Null for an inactive camera, for one that draws to the window and for a target image
            // that cannot be found.
            GpuImage* image = c.active && c.target ? im.textures.get(*c.target) : nullptr;
            if (image == nullptr) {
                continue;
            }
            const auto shown = im.shown_targets.find(e.to_bits());
            const std::optional<std::uint64_t> now = im.signature_of(world, e, image->extent());
            // A camera that cannot draw has no signature and counts as unchanged. One never drawn,
            // or whose image was replaced, counts as changed whatever it shows.
            if (now && (shown == im.shown_targets.end() || shown->second.image != image->image() ||
                        shown->second.signature != *now)) {
                return true;
            }
        }
    }
    return changed;
}

// Draws the active cameras that have a target image, lowest order first, each in its own
// submission that is waited for. In WhenChanged mode a picture is left alone if both its image and
// its signature are the same as last time. The first error ends the call; cameras drawn before it
// keep their new pictures.
Result<SceneStats> SceneRenderer::render_target_cameras(World& world, Redraw redraw) {
    Impl& im = *impl_;
    std::vector<std::pair<int, Entity>> cameras;
    if (auto* storage = world.find_storage<Camera3d>()) {
        for (const Entity e : storage->entities()) {
            const Camera3d& c = *storage->get(e);
            if (c.active && c.target && world.has<GlobalTransform>(e)) { // placed by the next propagation
                cameras.emplace_back(c.order, e);
            }
        }
    }
    // A stable sort keeps storage order among equal orders, so the sequence does not flicker. As
    // each picture is finished before the next begins, a camera may show one made by a lower
    // order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Forgets cameras that were removed, switched off or lost their target, so one that returns is
    // drawn anew.
    std::erase_if(im.shown_targets, [&](const auto& kv) {
        return std::none_of(cameras.begin(), cameras.end(),
                            [&](const auto& c) { return c.second.to_bits() == kv.first; });
    });
    SceneStats total;
    bool idle = false;
    // Counts pictures drawn, not cameras, so a camera may get another number next time; its
    // buffers are filled anew on each recording, so that does not matter.
    std::uint32_t view = 0;
    for (const auto& [order, e] : cameras) {
        GpuImage* image = im.textures.get(*world.get<Camera3d>(e)->target);
        if (image == nullptr) {
            continue; // the target image is gone
        }
        // A picture that cannot have changed stays in its image as it is.
        Impl::ShownTarget& shown = im.shown_targets[e.to_bits()];
        // The image is compared first, since a signature needs a whole extraction. A camera seen
        // for the first time has a null image here and goes on to be drawn.
        if (redraw == Redraw::WhenChanged && shown.image == image->image()) {
            const std::optional<std::uint64_t> signature = im.signature_of(world, e, image->extent());
            if (signature && shown.signature == *signature) {
                continue;
            }
        }
        if (!idle) {
            // Once is enough, as the submissions that follow are waited for one by one.
            im.ctx.wait_idle(); // slot 0 may belong to a window frame still in flight
            idle = true;
        }
        Result<SceneStats> result = Error{"not recorded"};
        auto s = im.ctx.submit_and_wait([&](VkCommandBuffer cmd) {
            // The image is moved out of and back to its sampling layout around the recording, and
            // the second move is recorded even when `record` fails.
            image->transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
            result = record(cmd, 0, view, world, e, {image->view(), image->format(), image->extent()});
            image->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        });
        // Looked at before the submission's status, because it says more precisely what went wrong
        // with the view.
        if (!result) {
            return Error{result.error()};
        }
        if (!s) {
            return Error{s.error()};
        }
        // Taken after drawing, when the bounds of every mesh drawn are known.
        shown = {image->image(), im.signature_of(world, e, image->extent()).value_or(0)};
        total += *result;
        ++total.views_drawn;
        ++view;
    }
    return total;
}

} // namespace velmora::render
