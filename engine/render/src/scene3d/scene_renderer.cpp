#include <velmora/render/scene3d/scene_renderer.hpp>

#include "custom_uniforms.hpp"
#include "draw_runs.hpp"
#include "frame_data.hpp"
#include "gpu_objects.hpp"
#include "pipelines.hpp"
#include "shader_inputs.hpp"
#include "view_extract.hpp"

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

constexpr std::uint32_t kMaxTextureSets = 2048;
constexpr std::uint32_t kMaxViewSets = 256;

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

// Starts rendering into the whole shadow map, cleared to the far plane.
void begin_shadow_pass(VkCommandBuffer cmd, GpuImage& shadow_map) {
    shadow_map.transition(cmd, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    auto depth = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    depth.imageView = shadow_map.view();
    depth.imageLayout = VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL;
    depth.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    depth.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    depth.clearValue.depthStencil = {1.0f, 0};
    auto info = vk_info<VkRenderingInfo>(VK_STRUCTURE_TYPE_RENDERING_INFO);
    info.renderArea = {{0, 0}, shadow_map.extent()};
    info.layerCount = 1;
    info.pDepthAttachment = &depth;
    vkCmdBeginRendering(cmd, &info);
}

// Ends the shadow pass and leaves the map ready for the views to sample.
void end_shadow_pass(VkCommandBuffer cmd, GpuImage& shadow_map) {
    vkCmdEndRendering(cmd);
    shadow_map.transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
}

// The GPU objects one extracted draw binds in the main pass.
struct GpuDraw {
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
    explicit MeshDrawer(VkCommandBuffer cmd) : cmd_(cmd) {}

    // Draws `count` instances of `mesh` whose records start at `first`.
    void draw(const GpuMesh& mesh, std::uint32_t first, std::uint32_t count) {
        if (&mesh != bound_) {
            VkDeviceSize offset = 0;
            VkBuffer buffer = mesh.vertices.buffer.get();
            vkCmdBindVertexBuffers(cmd_, 0, 1, &buffer, &offset);
            if (mesh.indices.buffer) {
                vkCmdBindIndexBuffer(cmd_, mesh.indices.buffer.get(), 0, mesh.index_type);
            }
            bound_ = &mesh;
        }
        if (mesh.indices.buffer) {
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
    return a.shader_key == b.shader_key && a.material_key == b.material_key && a.blend == b.blend &&
           a.cull == b.cull;
}

} // namespace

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
    std::optional<GpuImage> shadow_map;
    std::map<std::pair<std::uint32_t, std::uint32_t>, GpuImage> depth_images; // by extent

    struct ViewBuffers {
        GpuBuffer view;
        GpuBuffer draws;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    std::map<std::pair<std::uint32_t, std::uint32_t>, ViewBuffers> view_buffers; // (slot, view)

    // Asset caches, keyed by the asset's value and dropped once it is gone.
    struct MeshEntry {
        std::weak_ptr<const void> alive;
        std::uint64_t version = 0;
        std::optional<GpuMesh> gpu; // none: the mesh cannot be drawn
    };
    std::unordered_map<const void*, MeshEntry> meshes;
    struct TextureEntry {
        std::weak_ptr<const Image> alive;
        std::optional<GpuImage> gpu;
        UniqueSampler sampler;
        VkDescriptorSet set = VK_NULL_HANDLE;
    };
    std::unordered_map<const Image*, TextureEntry> texture_cache;
    GpuImage white;
    UniqueSampler white_sampler;
    VkDescriptorSet white_set = VK_NULL_HANDLE;
    // Per-slot uniform buffers of custom materials, rewritten whenever the material is drawn.
    struct CustomEntry {
        std::array<GpuBuffer, kSlots> uniforms{};
        std::array<VkDescriptorSet, kSlots> sets{};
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
    std::vector<std::uint32_t> sequence; // extracted draws whose GPU objects exist, in submission order
    std::vector<GpuDraw> gpu_draws;      // the GPU objects of `sequence`, position by position
    std::vector<DrawRun> main_runs;
    std::vector<DrawRun> shadow_runs;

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
                               const std::function<Mesh()>& make);
    VkDescriptorSet texture_set(const Handle<Image>& handle, bool& ready);
    bool custom_draw(const CustomMaterial& material, std::uint32_t slot, VkFormat format, GpuDraw& draw);
    const GpuMesh* gpu_mesh(const MeshSource& source);
    bool gpu_material(const DrawItem& d, std::uint32_t slot, VkFormat format,
                      const StandardPipelines& standard, GpuDraw& out);
    void prepare_draws(std::uint32_t slot, VkFormat format, const StandardPipelines& standard,
                       SceneStats& stats);
    void write_view_buffers(ViewBuffers& vb) const;
    void record_shadow_pass(VkCommandBuffer cmd, VkDescriptorSet view_set, SceneStats& stats);
    void record_main_pass(VkCommandBuffer cmd, const ColorTarget& target, GpuImage& depth,
                          VkDescriptorSet view_set, const glm::vec4& clear, SceneStats& stats);
    Result<SceneStats> record_view(VkCommandBuffer cmd, std::uint32_t slot, std::uint32_t view,
                                   const ColorTarget& target, const glm::vec4& clear);
    ViewBuffers* buffers_for(std::uint32_t slot, std::uint32_t view, std::size_t draws);
    GpuImage* depth_for(VkExtent2D extent);
    void sweep();
};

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
    const VkDescriptorSetLayoutBinding view_bindings[3] = {
        {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, both, nullptr},
        {1, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, 1, both, nullptr},
        {2, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr},
    };
    const VkDescriptorSetLayoutBinding standard_bindings[1] = {
        {0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr}};
    std::array<VkDescriptorSetLayoutBinding, 1 + max_custom_textures> custom_bindings{};
    custom_bindings[0] = {0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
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
        const VkDescriptorSetLayout sets[2] = {view_layout.get(), second};
        auto layout = create_pipeline_layout(ctx, sets);
        if (!layout) {
            return Error{layout.error()};
        }
        *out = std::move(layout.value());
    }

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
    sinfo.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    sinfo.borderColor = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
    sinfo.compareEnable = VK_TRUE;
    sinfo.compareOp = VK_COMPARE_OP_LESS_OR_EQUAL;
    auto sampler = render::create_sampler(ctx, sinfo);
    if (!sampler) {
        return Error{sampler.error()};
    }
    shadow_sampler = std::move(sampler.value());

    auto shadow = create_depth_image(ctx, {kShadowSize, kShadowSize}, VK_IMAGE_USAGE_SAMPLED_BIT);
    if (!shadow) {
        return Error{shadow.error()};
    }
    shadow_map = std::move(shadow.value());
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
        begin_shadow_pass(cmd, *shadow_map);
        end_shadow_pass(cmd, *shadow_map);
    });
}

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

const GpuMesh* SceneRenderer::Impl::cached_mesh(const void* key, std::uint64_t version,
                                                const std::function<std::shared_ptr<const void>()>& alive,
                                                const std::function<Mesh()>& make) {
    MeshEntry& entry = meshes[key];
    // The fast path (an unchanged mesh) touches no reference counts.
    if (entry.version == version && !entry.alive.expired()) {
        return entry.gpu ? &*entry.gpu : nullptr;
    }
    if (entry.gpu) {
        ctx.wait_idle(); // the old buffers may be in use by frames in flight
    }
    entry.alive = alive();
    entry.version = version;
    entry.gpu.reset();
    auto gpu = upload_mesh(ctx, make());
    if (gpu) {
        entry.gpu = std::move(gpu.value());
    } else {
        log->warn("mesh not drawn: {}", gpu.error());
    }
    return entry.gpu ? &*entry.gpu : nullptr;
}

const GpuMesh* SceneRenderer::Impl::mesh_for(const void* key, const Handle<Mesh>& handle, const Mesh* mesh) {
    return cached_mesh(
        key, handle.version(), [&] { return std::shared_ptr<const void>(handle.shared()); },
        [&] { return *mesh; });
}

const GpuMesh* SceneRenderer::Impl::gltf_mesh_for(const GltfPrimitive& primitive,
                                                  const std::shared_ptr<const GltfDocument>& doc) {
    return cached_mesh(
        &primitive, 1, [&] { return std::shared_ptr<const void>(doc); },
        [&] { return Mesh::from_gltf(primitive); });
}

VkDescriptorSet SceneRenderer::Impl::texture_set(const Handle<Image>& handle, bool& ready) {
    if (handle.is_null()) {
        return white_set;
    }
    const std::shared_ptr<const Image> image = handle.shared();
    if (!image) {
        ready = false; // still loading or failed: the draw waits for it
        return VK_NULL_HANDLE;
    }
    TextureEntry& entry = texture_cache[image.get()];
    if (entry.alive.expired()) {
        if (entry.set != VK_NULL_HANDLE) {
            ctx.wait_idle();
            vkFreeDescriptorSets(ctx.device(), pool.get(), 1, &entry.set);
        }
        entry = TextureEntry{};
        entry.alive = image;
        auto gpu = upload_texture(ctx, *image);
        auto sampler = create_sampler(ctx, image->settings.sampler);
        auto set = allocate_set(standard_layout.get());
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
    ready = ready && entry.set != VK_NULL_HANDLE;
    return entry.set;
}

bool SceneRenderer::Impl::custom_draw(const CustomMaterial& material, std::uint32_t slot, VkFormat format,
                                      GpuDraw& draw) {
    const std::shared_ptr<const Shader> shader = material.fragment.shared();
    if (!shader || shader->stage != ShaderStage::Fragment ||
        material.uniforms.size() > max_custom_uniform_bytes ||
        material.textures.size() > max_custom_textures) {
        return false;
    }
    // Textures first: a material waits until all of them are loaded.
    std::array<const TextureEntry*, max_custom_textures> tex{};
    for (std::size_t i = 0; i < material.textures.size(); ++i) {
        bool ready = true;
        texture_set(material.textures[i], ready);
        if (!ready) {
            return false;
        }
        const auto it = texture_cache.find(material.textures[i].get());
        tex[i] = it == texture_cache.end() ? nullptr : &it->second;
    }
    CustomPipeline& cp = custom_pipelines[shader.get()];
    if (cp.alive.expired()) {
        if (cp.module) {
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
    const bool blend = material.alpha_mode == AlphaMode::Blend;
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
    if (entry.sets[slot] == VK_NULL_HANDLE) {
        auto buffer = create_buffer(ctx, max_custom_uniform_bytes, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT,
                                    MemoryUse::HostVisible);
        auto set = allocate_set(custom_layout.get());
        if (!buffer || !set) {
            return false;
        }
        entry.uniforms[slot] = std::move(buffer.value());
        entry.sets[slot] = set.value();
    }
    const std::span block(static_cast<std::byte*>(entry.uniforms[slot].memory.mapped()),
                          max_custom_uniform_bytes);
    if (!pack_custom_uniforms(material.uniforms, block)) {
        return false;
    }
    VkDescriptorBufferInfo ubo{entry.uniforms[slot].buffer.get(), 0, max_custom_uniform_bytes};
    std::array<VkDescriptorImageInfo, max_custom_textures> images{};
    std::array<VkWriteDescriptorSet, 1 + max_custom_textures> writes{};
    writes[0] = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    writes[0].dstSet = entry.sets[slot];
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
        writes[1 + i].dstSet = entry.sets[slot];
        writes[1 + i].dstBinding = 1 + i;
        writes[1 + i].descriptorCount = 1;
        writes[1 + i].descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
        writes[1 + i].pImageInfo = &images[i];
    }
    vkUpdateDescriptorSets(ctx.device(), static_cast<std::uint32_t>(writes.size()), writes.data(), 0,
                           nullptr);
    draw.pipeline = pipeline.get();
    draw.layout = custom_pipeline_layout.get();
    draw.material_set = entry.sets[slot];
    draw.cull = vk_cull(material.cull);
    return true;
}

SceneRenderer::Impl::ViewBuffers* SceneRenderer::Impl::buffers_for(std::uint32_t slot, std::uint32_t view,
                                                                   std::size_t draws) {
    ViewBuffers& vb = view_buffers[{slot, view}];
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
        auto b = create_buffer(ctx, std::max(needed, vb.draws.size * 2), VK_BUFFER_USAGE_STORAGE_BUFFER_BIT,
                               MemoryUse::HostVisible);
        if (!b) {
            return nullptr;
        }
        vb.draws = std::move(b.value());
        rewrite = true;
    }
    if (rewrite) {
        VkDescriptorBufferInfo ubo{vb.view.buffer.get(), 0, sizeof(ViewData)};
        VkDescriptorBufferInfo ssbo{vb.draws.buffer.get(), 0, VK_WHOLE_SIZE};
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

GpuImage* SceneRenderer::Impl::depth_for(VkExtent2D extent) {
    const auto key = std::pair{extent.width, extent.height};
    if (auto it = depth_images.find(key); it != depth_images.end()) {
        return &it->second;
    }
    auto d = create_depth_image(ctx, extent, 0);
    if (!d) {
        log->error("cannot create a depth image: {}", d.error());
        return nullptr;
    }
    return &depth_images.emplace(key, std::move(d.value())).first->second;
}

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
    if (!any) {
        return;
    }
    ctx.wait_idle();
    std::erase_if(meshes, [](const auto& kv) { return kv.second.alive.expired(); });
    std::erase_if(texture_cache, [&](const auto& kv) {
        if (!kv.second.alive.expired()) {
            return false;
        }
        if (kv.second.set != VK_NULL_HANDLE) {
            VkDescriptorSet set = kv.second.set;
            vkFreeDescriptorSets(ctx.device(), pool.get(), 1, &set);
        }
        return true;
    });
    std::erase_if(custom_pipelines, [](const auto& kv) { return kv.second.alive.expired(); });
}

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneRenderer::~SceneRenderer() {
    if (impl_) {
        impl_->ctx.wait_idle();
    }
}

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::create(GpuContext& ctx, TextureStore& textures) {
    auto impl = std::make_unique<Impl>(ctx, textures);
    if (auto s = impl->init(); !s) {
        return Error{s.error()};
    }
    return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

const GpuMesh* SceneRenderer::Impl::gpu_mesh(const MeshSource& source) {
    if (const auto* asset = std::get_if<const Handle<Mesh>*>(&source)) {
        const Mesh* mesh = (*asset)->get();
        return mesh_for(mesh, **asset, mesh);
    }
    const GltfPrimitiveRef& ref = *std::get<const GltfPrimitiveRef*>(source);
    return gltf_mesh_for(ref.get(), ref.document);
}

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

void SceneRenderer::Impl::prepare_draws(std::uint32_t slot, VkFormat format,
                                        const StandardPipelines& standard, SceneStats& stats) {
    sequence.clear();
    gpu_draws.clear();
    // Neighbours in submission order mostly share their mesh and material: look each up once
    // per change.
    const DrawItem* previous = nullptr;
    const GpuMesh* mesh = nullptr;
    GpuDraw material;
    bool material_ready = false;
    for (const std::uint32_t index : extracted.order) {
        const DrawItem& d = extracted.draws[index];
        if (previous == nullptr || d.mesh_key != previous->mesh_key) {
            mesh = gpu_mesh(d.mesh);
        }
        if (previous == nullptr || !same_material(d, *previous)) {
            material_ready = gpu_material(d, slot, format, standard, material);
        }
        previous = &d;
        if (mesh == nullptr || !material_ready) {
            ++stats.skipped;
            continue;
        }
        GpuDraw g = material;
        g.mesh = mesh;
        sequence.push_back(index);
        gpu_draws.push_back(g);
    }
}

void SceneRenderer::Impl::write_view_buffers(ViewBuffers& vb) const {
    std::memcpy(vb.view.memory.mapped(), &extracted.view, sizeof extracted.view);
    auto* out = static_cast<DrawData*>(vb.draws.memory.mapped());
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        out[i] = extracted.draws[sequence[i]].data;
    }
}

void SceneRenderer::Impl::record_shadow_pass(VkCommandBuffer cmd, VkDescriptorSet view_set,
                                             SceneStats& stats) {
    shadow_pass_runs(extracted.draws, sequence, shadow_runs);
    begin_shadow_pass(cmd, *shadow_map);
    set_full_viewport(cmd, shadow_map->extent());
    vkCmdSetCullMode(cmd, VK_CULL_MODE_NONE);
    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, shadow_pipeline.get());
    vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, standard_pipeline_layout.get(), 0, 1,
                            &view_set, 0, nullptr);
    MeshDrawer drawer(cmd);
    for (const DrawRun& run : shadow_runs) {
        drawer.draw(*gpu_draws[run.first].mesh, run.first, run.count);
        stats.shadow_draws += run.count;
    }
    end_shadow_pass(cmd, *shadow_map);
}

void SceneRenderer::Impl::record_main_pass(VkCommandBuffer cmd, const ColorTarget& target, GpuImage& depth,
                                           VkDescriptorSet view_set, const glm::vec4& clear,
                                           SceneStats& stats) {
    main_pass_runs(extracted.draws, sequence, main_runs);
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
    VkPipeline bound = VK_NULL_HANDLE;
    VkPipelineLayout bound_layout = VK_NULL_HANDLE;
    VkDescriptorSet bound_set = VK_NULL_HANDLE;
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
        ++stats.draw_calls;
    }
    vkCmdEndRendering(cmd);
}

Result<SceneStats> SceneRenderer::Impl::record_view(VkCommandBuffer cmd, std::uint32_t slot,
                                                    std::uint32_t view, const ColorTarget& target,
                                                    const glm::vec4& clear) {
    SceneStats stats;
    stats.skipped = extracted.skipped;
    auto opaque = standard_pipeline(target.format, false);
    auto blend = standard_pipeline(target.format, true);
    if (!opaque || !blend) {
        return Error{opaque ? blend.error() : opaque.error()};
    }
    prepare_draws(slot, target.format, {opaque.value(), blend.value()}, stats);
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

Result<SceneStats> SceneRenderer::record(VkCommandBuffer cmd, std::uint32_t slot, std::uint32_t view,
                                         World& world, Entity camera_entity, const ColorTarget& target) {
    Impl& im = *impl_;
    if (slot >= kSlots) {
        return Error{"frame slot out of range"};
    }
    const Camera3d* camera = world.get<Camera3d>(camera_entity);
    const GlobalTransform* camera_at = world.get<GlobalTransform>(camera_entity);
    if (camera == nullptr || camera_at == nullptr) {
        return Error{"the camera entity has no Camera3d or GlobalTransform"};
    }
    if (target.extent.width == 0 || target.extent.height == 0) {
        return SceneStats{};
    }
    if (++im.frames % 64 == 0) {
        im.sweep();
    }
    const float aspect = static_cast<float>(target.extent.width) / static_cast<float>(target.extent.height);
    extract_view(world, *camera, *camera_at, aspect, im.extracted);
    return im.record_view(cmd, slot, view, target, camera->clear_color);
}

Result<SceneStats> SceneRenderer::render_target_cameras(World& world) {
    std::vector<std::pair<int, Entity>> cameras;
    if (auto* storage = world.find_storage<Camera3d>()) {
        for (const Entity e : storage->entities()) {
            const Camera3d& c = *storage->get(e);
            if (c.active && c.target && world.has<GlobalTransform>(e)) { // placed by the next propagation
                cameras.emplace_back(c.order, e);
            }
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    SceneStats total;
    if (cameras.empty()) {
        return total;
    }
    impl_->ctx.wait_idle(); // slot 0 may belong to a window frame still in flight
    std::uint32_t view = 0;
    for (const auto& [order, e] : cameras) {
        GpuImage* image = impl_->textures.get(*world.get<Camera3d>(e)->target);
        if (image == nullptr) {
            continue; // the target image is gone
        }
        Result<SceneStats> result = Error{"not recorded"};
        auto s = impl_->ctx.submit_and_wait([&](VkCommandBuffer cmd) {
            image->transition(cmd, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL);
            result = record(cmd, 0, view, world, e, {image->view(), image->format(), image->extent()});
            image->transition(cmd, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL);
        });
        if (!result) {
            return Error{result.error()};
        }
        if (!s) {
            return Error{s.error()};
        }
        total.opaque_draws += result->opaque_draws;
        total.blend_draws += result->blend_draws;
        total.shadow_draws += result->shadow_draws;
        total.skipped += result->skipped;
        total.draw_calls += result->draw_calls;
        ++view;
    }
    return total;
}

} // namespace velmora::render
