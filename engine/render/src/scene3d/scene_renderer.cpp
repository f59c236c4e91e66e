#include <velmora/render/scene3d/scene_renderer.hpp>

#include "frame_data.hpp"
#include "gpu_objects.hpp"
#include "pipelines.hpp"

#include <velmora/app/log.hpp>
#include <velmora/app/time.hpp>
#include <velmora/render/descriptors.hpp>
#include <velmora/render/scene3d/camera.hpp>
#include <velmora/render/scene3d/light.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/scene/gltf_scene.hpp>
#include <velmora/scene/transform.hpp>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>

namespace velmora::render {
namespace {

const std::uint32_t kMeshVert[] =
#include "mesh.vert.inc"
    ;
const std::uint32_t kCustomVert[] =
#include "custom.vert.inc"
    ;
const std::uint32_t kShadowVert[] =
#include "shadow.vert.inc"
    ;
const std::uint32_t kStandardFrag[] =
#include "standard.frag.inc"
    ;

constexpr std::uint32_t kShadowSize = 2048;
constexpr std::uint32_t kMaxTextureSets = 2048;
constexpr std::uint32_t kMaxViewSets = 256;

using namespace scene3d;

float bits_as_float(std::uint32_t bits) {
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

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

StandardMaterial from_gltf(const GltfMaterial& m) {
    StandardMaterial s;
    s.base_color = m.base_color;
    s.metallic = m.metallic;
    s.perceptual_roughness = m.roughness;
    s.emissive = m.emissive;
    s.alpha_mode = m.alpha_mode == GltfAlphaMode::Blend  ? AlphaMode::Blend
                   : m.alpha_mode == GltfAlphaMode::Mask ? AlphaMode::Mask
                                                         : AlphaMode::Opaque;
    s.alpha_cutoff = m.alpha_cutoff;
    s.unlit = m.unlit;
    s.cull = m.double_sided ? CullMode::None : CullMode::Back;
    return s;
}

struct Draw {
    const GpuMesh* mesh = nullptr;
    VkPipeline pipeline = VK_NULL_HANDLE;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkDescriptorSet material_set = VK_NULL_HANDLE;
    VkCullModeFlags cull = VK_CULL_MODE_BACK_BIT;
    bool blend = false;
    bool casts = true;
    float depth = 0.0f; // distance from the camera, for sorting blended draws
    DrawData data{};
};

} // namespace

struct SceneRenderer::Impl {
    GpuContext& ctx;
    TextureStore& textures;
    std::shared_ptr<spdlog::logger> log = log::logger("engine::render");

    UniqueShaderModule mesh_vert, custom_vert, shadow_vert, standard_frag;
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
        std::map<std::pair<VkFormat, bool>, UniquePipeline> pipelines;
    };
    std::unordered_map<const Shader*, CustomPipeline> custom_pipelines;
    std::uint64_t frames = 0;
    std::vector<Draw> draws;          // this view's draws, kept to reuse their memory
    std::vector<std::uint32_t> order; // draws in submission order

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
    bool custom_draw(const CustomMaterial& material, std::uint32_t slot, VkFormat format, Draw& draw);
    ViewBuffers* buffers_for(std::uint32_t slot, std::uint32_t view, std::size_t draws);
    GpuImage* depth_for(VkExtent2D extent);
    void sweep();
};

Status SceneRenderer::Impl::init() {
    auto mv = create_shader_module(ctx, kMeshVert);
    auto cv = create_shader_module(ctx, kCustomVert);
    auto sv = create_shader_module(ctx, kShadowVert);
    auto sf = create_shader_module(ctx, kStandardFrag);
    if (!mv || !cv || !sv || !sf) {
        return Error{"cannot load the 3D shaders"};
    }
    mesh_vert = std::move(mv.value());
    custom_vert = std::move(cv.value());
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
                                      Draw& draw) {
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
    }
    const bool blend = material.alpha_mode == AlphaMode::Blend;
    auto& pipeline = cp.pipelines[{format, blend}];
    if (!pipeline) {
        auto p = create_pipeline(ctx, {custom_vert.get(), cp.module.get(), custom_pipeline_layout.get(),
                                       format, blend ? PipelineKind::Blend : PipelineKind::Opaque});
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
    std::memset(entry.uniforms[slot].memory.mapped(), 0, max_custom_uniform_bytes);
    std::memcpy(entry.uniforms[slot].memory.mapped(), material.uniforms.data(), material.uniforms.size());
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
    draw.blend = blend;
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

namespace {

// An orthographic box around the part of the camera's view that receives shadows.
glm::mat4 light_matrix(const glm::vec3& light_dir, const glm::mat4& camera_world, float fov_y, float aspect,
                       float near_d, float far_d, float& texel_world) {
    const float ty = std::tan(fov_y * 0.5f);
    const float tx = ty * aspect;
    glm::vec3 corners[8];
    int n = 0;
    for (const float d : {near_d, far_d}) {
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sy : {-1.0f, 1.0f}) {
                corners[n++] = glm::vec3(camera_world * glm::vec4(sx * tx * d, sy * ty * d, -d, 1.0f));
            }
        }
    }
    glm::vec3 center(0.0f);
    for (const glm::vec3& c : corners) {
        center += c / 8.0f;
    }
    float radius = 0.0f;
    for (const glm::vec3& c : corners) {
        radius = std::max(radius, glm::length(c - center));
    }
    radius = std::max(radius, 0.01f);
    const glm::vec3 dir = glm::normalize(light_dir);
    const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 view = glm::lookAtRH(center - dir * radius * 2.0f, center, up);
    const glm::mat4 proj = glm::orthoRH_ZO(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
    texel_world = 2.0f * radius / static_cast<float>(kShadowSize);
    return proj * view;
}

} // namespace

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
    SceneStats stats;
    const float aspect = static_cast<float>(target.extent.width) / static_cast<float>(target.extent.height);
    const glm::vec3 eye = camera_at->translation();
    const glm::mat4 view_proj = camera->projection(aspect) * glm::inverse(camera_at->matrix);

    // ---- lights ----
    ViewData vd{};
    vd.view_proj = view_proj;
    vd.camera_position = glm::vec4(eye, camera_exposure());
    bool sun_shadows = false;
    if (auto* suns = world.find_storage<DirectionalLight>()) {
        for (const Entity e : suns->entities()) {
            const GlobalTransform* at = world.get<GlobalTransform>(e);
            if (at == nullptr) {
                continue;
            }
            const DirectionalLight& sun = *suns->get(e);
            const glm::vec3 dir = at->forward();
            vd.sun_direction = glm::vec4(dir, 1.0f);
            sun_shadows = sun.shadows;
            vd.sun_color = glm::vec4(sun.color * sun.illuminance, sun.shadows ? 1.0f : 0.0f);
            float texel = 0.0f;
            const float far_d = std::clamp(sun.shadow_max_distance, 0.2f, 10000.0f);
            vd.light_view_proj =
                light_matrix(dir, camera_at->matrix, camera->fov_y, aspect,
                             std::clamp(sun.shadow_min_distance, 0.0f, far_d * 0.5f), far_d, texel);
            vd.shadow_params = glm::vec4(sun.shadow_depth_bias, sun.shadow_normal_bias, texel, 0.0f);
            break; // one sun
        }
    }
    std::uint32_t point_count = 0;
    if (auto* points = world.find_storage<PointLight>()) {
        for (const Entity e : points->entities()) {
            const GlobalTransform* at = world.get<GlobalTransform>(e);
            if (at == nullptr || point_count >= kMaxPointLights) {
                continue;
            }
            const PointLight& p = *points->get(e);
            // Luminous intensity of an isotropic source: lumens / 4π.
            vd.points[point_count++] = {glm::vec4(at->translation(), std::max(p.range, 0.001f)),
                                        glm::vec4(p.color * (p.intensity / (4.0f * 3.14159265f)), 0.0f)};
        }
    }
    const AmbientLight ambient =
        world.resource<AmbientLight>() ? *world.resource<AmbientLight>() : AmbientLight{};
    vd.ambient = glm::vec4(ambient.color * ambient.brightness, 0.0f);
    const Time* time = world.resource<Time>();
    vd.globals = glm::vec4(time ? static_cast<float>(time->elapsed_seconds) : 0.0f,
                           static_cast<float>(point_count), 0.0f, 0.0f);

    // ---- draws ----
    // Storages are looked up once; per entity the sparse sets answer in constant time.
    const auto* globals = world.find_storage<GlobalTransform>();
    const auto* visibility = world.find_storage<InheritedVisibility>();
    const auto* no_cast = world.find_storage<NotShadowCaster>();
    const auto* no_receive = world.find_storage<NotShadowReceiver>();
    const auto* standard_of = world.find_storage<MeshMaterial3d>();
    const auto* custom_of = world.find_storage<CustomMaterial3d>();
    if (globals == nullptr) {
        return stats;
    }
    auto opaque_pipeline = im.standard_pipeline(target.format, false);
    auto blend_pipeline = im.standard_pipeline(target.format, true);
    if (!opaque_pipeline || !blend_pipeline) {
        return Error{opaque_pipeline ? blend_pipeline.error() : opaque_pipeline.error()};
    }
    std::vector<Draw>& draws = im.draws; // reused: its capacity outlives the frame
    draws.clear();
    const auto visible = [&](Entity e) {
        const InheritedVisibility* v = visibility ? visibility->get(e) : nullptr;
        return v == nullptr || v->visible;
    };
    const auto add_draw = [&](Entity e, const GlobalTransform& at, const GpuMesh* mesh,
                              const StandardMaterial* standard, const CustomMaterial* custom) {
        Draw d;
        d.mesh = mesh;
        d.casts = no_cast == nullptr || !no_cast->contains(e);
        d.data.model = at.matrix;
        d.data.normal_matrix = glm::mat4(glm::transpose(glm::inverse(glm::mat3(at.matrix))));
        d.depth = glm::length(at.translation() - eye);
        std::uint32_t flags = no_receive != nullptr && no_receive->contains(e) ? 0u : kFlagReceiveShadows;
        if (custom != nullptr) {
            if (!im.custom_draw(*custom, slot, target.format, d)) {
                ++stats.skipped;
                return;
            }
        } else {
            bool ready = true;
            d.material_set = im.texture_set(standard->base_color_texture, ready);
            if (!ready) {
                ++stats.skipped;
                return;
            }
            d.blend = standard->alpha_mode == AlphaMode::Blend;
            d.pipeline = d.blend ? blend_pipeline.value() : opaque_pipeline.value();
            d.layout = im.standard_pipeline_layout.get();
            d.cull = vk_cull(standard->cull);
            flags |= standard->unlit ? kFlagUnlit : 0u;
            flags |= standard->alpha_mode == AlphaMode::Mask ? kFlagMask : 0u;
            d.data.base_color = standard->base_color;
            d.data.emissive_roughness = glm::vec4(standard->emissive, standard->perceptual_roughness);
            d.data.params =
                glm::vec4(standard->metallic, standard->reflectance, standard->alpha_cutoff, 0.0f);
        }
        d.data.params.w = bits_as_float(flags);
        draws.push_back(d);
    };
    const auto material_of = [&](Entity e, const StandardMaterial*& standard, const CustomMaterial*& custom) {
        if (const auto* m = standard_of ? standard_of->get(e) : nullptr) {
            standard = m->material.get();
            return standard != nullptr;
        }
        if (const auto* m = custom_of ? custom_of->get(e) : nullptr) {
            custom = m->material.get();
            return custom != nullptr;
        }
        return false;
    };
    if (auto* meshes = world.find_storage<Mesh3d>()) {
        draws.reserve(meshes->size());
        for (std::uint32_t i = 0; i < meshes->size(); ++i) {
            const Entity e = meshes->entity_at(i);
            const GlobalTransform* at = globals->get(e);
            if (at == nullptr || !visible(e)) {
                continue;
            }
            const Handle<Mesh>& h = meshes->at(i).mesh;
            const StandardMaterial* standard = nullptr;
            const CustomMaterial* custom = nullptr;
            const Mesh* mesh = h.get();
            if (mesh == nullptr || !material_of(e, standard, custom)) {
                ++stats.skipped;
                continue;
            }
            const GpuMesh* gpu = im.mesh_for(mesh, h, mesh);
            if (gpu == nullptr) {
                ++stats.skipped;
                continue;
            }
            add_draw(e, *at, gpu, standard, custom);
        }
    }
    if (auto* prims = world.find_storage<GltfPrimitiveRef>()) {
        for (std::uint32_t i = 0; i < prims->size(); ++i) {
            const Entity e = prims->entity_at(i);
            const GlobalTransform* at = globals->get(e);
            if (at == nullptr || !visible(e)) {
                continue;
            }
            const GltfPrimitiveRef& ref = prims->at(i);
            if (!ref.document || ref.mesh >= ref.document->meshes.size() ||
                ref.primitive >= ref.document->meshes[ref.mesh].primitives.size()) {
                ++stats.skipped;
                continue;
            }
            const GltfPrimitive& prim = ref.get();
            const StandardMaterial* standard = nullptr;
            const CustomMaterial* custom = nullptr;
            StandardMaterial from_file;
            if (!material_of(e, standard, custom)) {
                if (prim.material && *prim.material < ref.document->materials.size()) {
                    from_file = from_gltf(ref.document->materials[*prim.material]);
                }
                standard = &from_file;
            }
            const GpuMesh* gpu = im.gltf_mesh_for(prim, ref.document);
            if (gpu == nullptr) {
                ++stats.skipped;
                continue;
            }
            add_draw(e, *at, gpu, standard, custom);
        }
    }
    // Opaque first (grouped by pipeline), then blended back to front; ties keep spawn order.
    std::vector<std::uint32_t>& order = im.order;
    order.resize(draws.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::uint32_t ia, std::uint32_t ib) {
        const Draw& a = draws[ia];
        const Draw& b = draws[ib];
        if (a.blend != b.blend) {
            return !a.blend;
        }
        if (a.blend && a.depth != b.depth) {
            return a.depth > b.depth;
        }
        if (!a.blend) { // group equal state so that runs become one instanced draw
            if (a.pipeline != b.pipeline) {
                return a.pipeline < b.pipeline;
            }
            if (a.material_set != b.material_set) {
                return a.material_set < b.material_set;
            }
            if (a.cull != b.cull) {
                return a.cull < b.cull;
            }
            if (a.mesh != b.mesh) {
                return a.mesh < b.mesh;
            }
        }
        return ia < ib;
    });

    Impl::ViewBuffers* vb = im.buffers_for(slot, view, draws.size());
    GpuImage* depth = im.depth_for(target.extent);
    if (vb == nullptr || depth == nullptr) {
        return Error{"cannot allocate the view's buffers"};
    }
    std::memcpy(vb->view.memory.mapped(), &vd, sizeof vd);
    auto* out = static_cast<DrawData*>(vb->draws.memory.mapped());
    for (std::size_t i = 0; i < order.size(); ++i) {
        out[i] = draws[order[i]].data;
    }

    // Draws `count` instances of `d`'s mesh whose records start at `first`.
    const GpuMesh* bound_mesh = nullptr;
    const auto draw_mesh = [&](const Draw& d, std::uint32_t first, std::uint32_t count) {
        if (d.mesh != bound_mesh) {
            VkDeviceSize offset = 0;
            VkBuffer buffer = d.mesh->vertices.buffer.get();
            vkCmdBindVertexBuffers(cmd, 0, 1, &buffer, &offset);
            if (d.mesh->indices.buffer) {
                vkCmdBindIndexBuffer(cmd, d.mesh->indices.buffer.get(), 0, d.mesh->index_type);
            }
            bound_mesh = d.mesh;
        }
        if (d.mesh->indices.buffer) {
            vkCmdDrawIndexed(cmd, d.mesh->count, count, 0, 0, first);
        } else {
            vkCmdDraw(cmd, d.mesh->count, count, 0, first);
        }
    };
    // The length of the run of draws from `i` on that can share one instanced draw call.
    const auto run_length = [&](std::uint32_t i, bool shadow) {
        const Draw& d = draws[order[i]];
        std::uint32_t n = 1;
        while (i + n < order.size()) {
            const Draw& e = draws[order[i + n]];
            const bool same =
                e.mesh == d.mesh && e.blend == d.blend &&
                (shadow ? e.casts == d.casts
                        : e.pipeline == d.pipeline && e.material_set == d.material_set && e.cull == d.cull);
            if (!same) {
                break;
            }
            ++n;
        }
        return n;
    };

    // ---- shadow pass ----
    if (sun_shadows) {
        begin_shadow_pass(cmd, *im.shadow_map);
        set_full_viewport(cmd, im.shadow_map->extent());
        vkCmdSetCullMode(cmd, VK_CULL_MODE_NONE);
        vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, im.shadow_pipeline.get());
        vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, im.standard_pipeline_layout.get(), 0, 1,
                                &vb->set, 0, nullptr);
        bound_mesh = nullptr;
        for (std::uint32_t i = 0; i < order.size();) {
            const Draw& d = draws[order[i]];
            const std::uint32_t n = run_length(i, true);
            if (d.casts && !d.blend) {
                draw_mesh(d, i, n);
                stats.shadow_draws += n;
            }
            i += n;
        }
        end_shadow_pass(cmd, *im.shadow_map);
    }

    // ---- main pass ----
    depth->transition(cmd, VK_IMAGE_LAYOUT_DEPTH_ATTACHMENT_OPTIMAL);
    auto color = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    color.imageView = target.view;
    color.imageLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;
    color.loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    color.storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    color.clearValue.color = {
        {camera->clear_color.r, camera->clear_color.g, camera->clear_color.b, camera->clear_color.a}};
    auto datt = vk_info<VkRenderingAttachmentInfo>(VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO);
    datt.imageView = depth->view();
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
    bound_mesh = nullptr;
    VkCullModeFlags bound_cull = VK_CULL_MODE_FLAG_BITS_MAX_ENUM;
    for (std::uint32_t i = 0; i < order.size();) {
        const Draw& d = draws[order[i]];
        const std::uint32_t n = run_length(i, false);
        if (d.pipeline != bound) {
            vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, d.pipeline);
            bound = d.pipeline;
        }
        if (d.layout != bound_layout) {
            vkCmdBindDescriptorSets(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, d.layout, 0, 1, &vb->set, 0,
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
        draw_mesh(d, i, n);
        (d.blend ? stats.blend_draws : stats.opaque_draws) += n;
        ++stats.draw_calls;
        i += n;
    }
    vkCmdEndRendering(cmd);
    return stats;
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
