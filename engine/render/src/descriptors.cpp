/*
 * Wraps the Vulkan calls that let shaders reach images. The usual path is to create a layout and a
 * pool, allocate a set from them, and point its binding at a view and a sampler. The creating
 * calls turn a failed result into an Error and wrap the new object in an owner only on success, so
 * a failure leaves nothing to destroy.
 */
#include "velmora/render/descriptors.hpp"

namespace velmora::render {

Result<UniqueDescriptorSetLayout>
create_descriptor_set_layout(GpuContext& ctx, std::span<const VkDescriptorSetLayoutBinding> bindings) {
    auto info = vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateDescriptorSetLayout(ctx.device(), &info, nullptr, &layout),
                          "vkCreateDescriptorSetLayout");
        !s)
        return Error{s.error()};
    return UniqueDescriptorSetLayout(ctx.device(), layout);
}

Result<UniqueDescriptorPool> create_descriptor_pool(GpuContext& ctx, uint32_t max_sets,
                                                    std::span<const VkDescriptorPoolSize> sizes) {
    auto info = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    // Allows single sets to be given back to the pool instead of only resetting it as a whole.
    info.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    // Sets and descriptors are limited separately: 4 sets with one image sampler each need
    // max_sets 4 and a pool size of 4 combined image samplers.
    info.maxSets = max_sets;
    info.poolSizeCount = static_cast<uint32_t>(sizes.size());
    info.pPoolSizes = sizes.data();
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (auto s =
            vk_check(vkCreateDescriptorPool(ctx.device(), &info, nullptr, &pool), "vkCreateDescriptorPool");
        !s)
        return Error{s.error()};
    return UniqueDescriptorPool(ctx.device(), pool);
}

// The set is returned as a plain handle because the pool owns it; destroying the pool frees the
// set. An exhausted pool comes back as an Error.
Result<VkDescriptorSet> allocate_descriptor_set(GpuContext& ctx, VkDescriptorPool pool,
                                                VkDescriptorSetLayout layout) {
    auto info = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    info.descriptorPool = pool;
    info.descriptorSetCount = 1;
    info.pSetLayouts = &layout;
    VkDescriptorSet set = VK_NULL_HANDLE;
    if (auto s = vk_check(vkAllocateDescriptorSets(ctx.device(), &info, &set), "vkAllocateDescriptorSets");
        !s)
        return Error{s.error()};
    return set;
}

// The binding must be declared as a combined image sampler, and the image must be in the shader
// read-only layout when it is sampled. The set must not be in use by pending GPU work while it is
// updated.
void write_sampled_image(GpuContext& ctx, VkDescriptorSet set, uint32_t binding, VkSampler sampler,
                         VkImageView view) {
    const VkDescriptorImageInfo image{sampler, view, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL};
    auto write = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = set;
    write.dstBinding = binding;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &image;
    vkUpdateDescriptorSets(ctx.device(), 1, &write, 0, nullptr);
}

// Takes the info by value so the type tag can be set here; callers fill in only the sampler's own
// fields.
Result<UniqueSampler> create_sampler(GpuContext& ctx, VkSamplerCreateInfo info) {
    info.sType = VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO;
    VkSampler sampler = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateSampler(ctx.device(), &info, nullptr, &sampler), "vkCreateSampler"); !s)
        return Error{s.error()};
    return UniqueSampler(ctx.device(), sampler);
}

} // namespace velmora::render
