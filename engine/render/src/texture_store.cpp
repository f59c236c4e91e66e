/*
 * Keeps GPU images in indexed slots, each with its own descriptor set, and hands out handles that
 * pair a slot index with a generation. Both creation helpers end in add, which fills a slot and
 * writes its set. Lookups accept a handle only while its slot holds an image of the same
 * generation. Replacing or removing an image waits for the device to go idle first, since
 * submitted frames may still use it.
 */
#include "velmora/render/texture_store.hpp"

#include "velmora/render/descriptors.hpp"

namespace velmora::render {

// The order matters: the white texture comes last because add allocates from the pool with the set
// layout and writes the sampler into the set. White occupies one of the kMaxImages slots.
Result<std::unique_ptr<TextureStore>> TextureStore::create(GpuContext& ctx) {
    std::unique_ptr<TextureStore> store(new TextureStore(ctx));
    VkSamplerCreateInfo sinfo{};
    sinfo.magFilter = VK_FILTER_LINEAR;
    sinfo.minFilter = VK_FILTER_LINEAR;
    sinfo.mipmapMode = VK_SAMPLER_MIPMAP_MODE_NEAREST;
    sinfo.addressModeU = sinfo.addressModeV = sinfo.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    sinfo.maxLod = 0.0f;
    auto sampler = create_sampler(ctx, sinfo);
    if (!sampler)
        return Error{sampler.error()};
    store->sampler_ = std::move(sampler.value());

    const VkDescriptorSetLayoutBinding binding{0, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1,
                                               VK_SHADER_STAGE_FRAGMENT_BIT, nullptr};
    auto layout = create_descriptor_set_layout(ctx, {&binding, 1});
    if (!layout)
        return Error{layout.error()};
    store->set_layout_ = std::move(layout.value());

    const VkDescriptorPoolSize size{VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, kMaxImages};
    auto pool = create_descriptor_pool(ctx, kMaxImages, {&size, 1});
    if (!pool)
        return Error{pool.error()};
    store->pool_ = std::move(pool.value());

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

// Needs a slot that already has both a set and an image. The revision goes up here and in remove,
// so it changes whenever a set is written or freed.
void TextureStore::write_descriptor(uint32_t index) {
    ++revision_;
    write_sampled_image(ctx_, slots_[index].set, 0, sampler_.get(), slots_[index].image->view());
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
    // Taken only after the slot list has grown, since growth could invalidate an earlier
    // reference.
    Slot& slot = slots_[index];
    auto set = allocate_descriptor_set(ctx_, pool_.get(), set_layout_.get());
    if (!set) {
        // The slot still has no image, so lookups reject it and a later add can reuse it.
        free_slots_.push_back(index);
        return Error{set.error()};
    }
    slot.set = set.value();
    slot.image = std::move(image);
    // A new generation makes handles to the slot's former image stale: after {3, 5} is removed,
    // reuse of slot 3 yields {3, 6}. If the increment comes out as 0, 1 is stored instead.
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

// The generation and set stay the same, so existing handles now reach the new image.
Status TextureStore::replace(ImageHandle handle, GpuImage image) {
    if (!get(handle))
        return Error{"unknown image"};
    ctx_.wait_idle(); // the old image and set may be in use by frames in flight
    slots_[handle.index].image = std::move(image);
    write_descriptor(handle.index);
    return Ok{};
}

// Stale handles and the white fallback are ignored.
void TextureStore::remove(ImageHandle handle) {
    if (!get(handle) || handle == white_)
        return;
    ctx_.wait_idle();
    Slot& slot = slots_[handle.index];
    vkFreeDescriptorSets(ctx_.device(), pool_.get(), 1, &slot.set);
    slot.set = VK_NULL_HANDLE;
    slot.image.reset();
    free_slots_.push_back(handle.index);
    ++revision_;
}

// The pointer refers to the slot's own storage, so don't keep it across add, replace or remove.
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
