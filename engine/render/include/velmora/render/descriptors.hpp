#pragma once
// Descriptor set layouts, pools and sets, and the samplers that sampled images are bound with.
#include "velmora/render/gpu_context.hpp"

#include <span>

namespace velmora::render {

[[nodiscard]] Result<UniqueDescriptorSetLayout>
create_descriptor_set_layout(GpuContext& ctx, std::span<const VkDescriptorSetLayoutBinding> bindings);

// A pool whose sets can be freed one by one.
[[nodiscard]] Result<UniqueDescriptorPool>
create_descriptor_pool(GpuContext& ctx, uint32_t max_sets, std::span<const VkDescriptorPoolSize> sizes);

[[nodiscard]] Result<VkDescriptorSet> allocate_descriptor_set(GpuContext& ctx, VkDescriptorPool pool,
                                                              VkDescriptorSetLayout layout);

// Points `binding` of `set` at `view`, sampled with `sampler` in SHADER_READ_ONLY_OPTIMAL layout.
void write_sampled_image(GpuContext& ctx, VkDescriptorSet set, uint32_t binding, VkSampler sampler,
                         VkImageView view);

// `info` needs no type tag: it is set here.
[[nodiscard]] Result<UniqueSampler> create_sampler(GpuContext& ctx, VkSamplerCreateInfo info);

} // namespace velmora::render
