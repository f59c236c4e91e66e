#include "velmora/render/texture_store.hpp"

namespace velmora::render {

Result<std::unique_ptr<TextureStore>> TextureStore::create(GpuContext& ctx) {
    std::unique_ptr<TextureStore> store(new TextureStore(ctx));
    VkDevice dev = ctx.device();

    auto sinfo = vk_info<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    sinfo.magFilter = VK_FILTER_LINEAR;
    sinfo.minFilter = VK_FILTER_LINEAR;
    sinfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    sinfo.addressModeU = sinfo.addressModeV = sinfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sinfo.maxLod = 0.0f;
    VkSampler sampler = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateSampler(dev, &sinfo, nullptr, &sampler), "vkCreateSampler"); !s)
        return Error{s.error()};
    store->sampler_ = UniqueSampler(dev, sampler);

    VkDescriptorSetLayoutBinding binding{};
    binding.binding = 0;
    binding.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    binding.descriptorCount = 1;
    binding.stageFlags = VK_SHADER_STAGE_FRAGMENT_BIT;
    auto linfo =
        vk_info<VkDescriptorSetLayoutCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO);
    linfo.bindingCount = 1;
    linfo.pBindings = &binding;
    VkDescriptorSetLayout layout = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateDescriptorSetLayout(dev, &linfo, nullptr, &layout),
                          "vkCreateDescriptorSetLayout");
        !s)
        return Error{s.error()};
    store->set_layout_ = UniqueDescriptorSetLayout(dev, layout);

    VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMaxImages};
    auto pinfo = vk_info<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    pinfo.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pinfo.maxSets = kMaxImages;
    pinfo.poolSizeCount = 1;
    pinfo.pPoolSizes = &size;
    VkDescriptorPool pool = VK_NULL_HANDLE;
    if (auto s = vk_check(vkCreateDescriptorPool(dev, &pinfo, nullptr, &pool), "vkCreateDescriptorPool"); !s)
        return Error{s.error()};
    store->pool_ = UniqueDescriptorPool(dev, pool);

    const uint8_t white[4] = {255, 255, 255, 255};
    auto w = store->create_texture(1, 1, white);
    if (!w)
        return Error{w.error()};
    store->white_ = w.value();
    return store;
}

TextureStore::~TextureStore() {
    ctx_.wait_idle();
    slots_.clear(); // sets go with the pool
}

size_t TextureStore::live_count() const {
    size_t n = 0;
    for (const auto& s : slots_)
        n += s.image.has_value();
    return n;
}

void TextureStore::write_descriptor(uint32_t index) {
    VkDescriptorImageInfo info{};
    info.sampler = sampler_.get();
    info.imageView = slots_[index].image->view();
    info.imageLayout = VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL;
    auto write = vk_info<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    write.dstSet = slots_[index].set;
    write.descriptorCount = 1;
    write.descriptorType = VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER;
    write.pImageInfo = &info;
    vkUpdateDescriptorSets(ctx_.device(), 1, &write, 0, nullptr);
}

Result<ImageHandle> TextureStore::add(GpuImage image) {
    if (live_count() >= kMaxImages)
        return Error{"too many images"};
    uint32_t index;
    if (!free_slots_.empty()) {
        index = free_slots_.back();
        free_slots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    VkDescriptorSetLayout layout = set_layout_.get();
    auto ainfo = vk_info<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    ainfo.descriptorPool = pool_.get();
    ainfo.descriptorSetCount = 1;
    ainfo.pSetLayouts = &layout;
    if (auto s =
            vk_check(vkAllocateDescriptorSets(ctx_.device(), &ainfo, &slot.set), "vkAllocateDescriptorSets");
        !s) {
        free_slots_.push_back(index);
        return Error{s.error()};
    }
    slot.image = std::move(image);
    slot.generation = slot.generation + 1 == 0 ? 1 : slot.generation + 1;
    write_descriptor(index);
    return ImageHandle{index, slot.generation};
}

Result<ImageHandle> TextureStore::create_texture(uint32_t width, uint32_t height,
                                                 std::span<const uint8_t> rgba) {
    ImageDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = VK_FORMAT_R8G8B8A8_SRGB;
    auto image = create_image(ctx_, desc);
    if (!image)
        return Error{image.error()};
    if (auto s = upload_image(ctx_, image.value(), rgba); !s)
        return Error{s.error()};
    return add(std::move(image.value()));
}

Result<ImageHandle> TextureStore::create_render_target(uint32_t width, uint32_t height) {
    auto image = render::create_render_target(ctx_, width, height);
    if (!image)
        return Error{image.error()};
    return add(std::move(image.value()));
}

Status TextureStore::replace(ImageHandle handle, GpuImage image) {
    if (!get(handle))
        return Error{"unknown image"};
    ctx_.wait_idle(); // the old image and set may be in use by frames in flight
    slots_[handle.index].image = std::move(image);
    write_descriptor(handle.index);
    return Ok{};
}

void TextureStore::remove(ImageHandle handle) {
    if (!get(handle) || handle == white_)
        return;
    ctx_.wait_idle();
    Slot& slot = slots_[handle.index];
    vkFreeDescriptorSets(ctx_.device(), pool_.get(), 1, &slot.set);
    slot.set = VK_NULL_HANDLE;
    slot.image.reset();
    free_slots_.push_back(handle.index);
}

GpuImage* TextureStore::get(ImageHandle handle) {
    if (handle.index >= slots_.size())
        return nullptr;
    Slot& slot = slots_[handle.index];
    if (!slot.image || slot.generation != handle.generation)
        return nullptr;
    return &*slot.image;
}

VkDescriptorSet TextureStore::descriptor(ImageHandle handle) const {
    if (handle.index >= slots_.size())
        return VK_NULL_HANDLE;
    const Slot& slot = slots_[handle.index];
    if (!slot.image || slot.generation != handle.generation)
        return VK_NULL_HANDLE;
    return slot.set;
}

} // namespace velmora::render
