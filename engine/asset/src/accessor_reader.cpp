/*
 * Turns the typed, strided bytes of a glTF accessor into plain float or index arrays. Both readers
 * first call `view`, which checks the accessor against its buffer view and buffer and returns a
 * raw pointer, count and stride; the loops that follow read through that pointer with no further
 * bounds checks. A null pointer in the view stands for all zeros, so each reader returns its
 * zero-filled array before the loop. The view points into the model's buffers, so the model must
 * stay alive and unchanged while it is used.
 */
#include "accessor_reader.hpp"

#include <cstring>
#include <string>

namespace velmora::asset {
namespace {

// Bytes per component; 0 marks a type that `view` refuses.
int component_size(int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT:
        return 4;
    default:
        return 0;
    }
}

// Gives 0 for matrix types, which therefore never match a request for one or more components.
int element_components(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR:
        return 1;
    case TINYGLTF_TYPE_VEC2:
        return 2;
    case TINYGLTF_TYPE_VEC3:
        return 3;
    case TINYGLTF_TYPE_VEC4:
        return 4;
    default:
        return 0;
    }
}

// Copies the bytes instead of casting the pointer, because an offset or stride from the file may
// leave `p` unaligned for T.
template <class T>
T load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

base::Result<AccessorReader::View> AccessorReader::view(int index, int components) const {
    if (index < 0 || static_cast<std::size_t>(index) >= model_.accessors.size()) {
        return base::Error{"accessor " + std::to_string(index) + " does not exist"};
    }
    const tinygltf::Accessor& a = model_.accessors[static_cast<std::size_t>(index)];
    const std::string name = "accessor " + std::to_string(index);
    if (a.sparse.isSparse) {
        return base::Error{name + " is sparse, which is not supported"};
    }
    if (element_components(a.type) != components) {
        return base::Error{name + " has the wrong element type"};
    }
    const int csize = component_size(a.componentType);
    if (csize == 0) {
        return base::Error{name + " has an unsupported component type"};
    }
    // Bounds the output arrays too: an accessor without a buffer view has no buffer size that
    // would limit its count.
    if (a.count > max_accessor_count) {
        return base::Error{name + " has too many elements"};
    }
    View v;
    v.count = a.count;
    v.component_type = a.componentType;
    v.normalized = a.normalized;
    const std::size_t element = static_cast<std::size_t>(csize) * static_cast<std::size_t>(components);
    if (a.bufferView < 0) {
        return v; // no data: every element is zero
    }
    if (static_cast<std::size_t>(a.bufferView) >= model_.bufferViews.size()) {
        return base::Error{name + " refers to a missing buffer view"};
    }
    const tinygltf::BufferView& bv = model_.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= model_.buffers.size()) {
        return base::Error{name + " refers to a missing buffer"};
    }
    const std::vector<unsigned char>& data = model_.buffers[static_cast<std::size_t>(bv.buffer)].data;
    // A stride of 0 means tightly packed: for three floats the element, and so the stride, is 12
    // bytes.
    v.stride = bv.byteStride == 0 ? element : bv.byteStride;
    if (v.stride < element || v.stride > 256) {
        return base::Error{name + " has an invalid stride"};
    }
    // All sizes are bounded (count <= 2^24, stride <= 256), so the sums below cannot wrap
    // unless the offsets themselves are absurd, which the first two checks exclude.
    if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset) {
        return base::Error{name + ": buffer view outside its buffer"};
    }
    // With no elements `count - 1` would wrap, so the extent is computed only for a non-empty
    // accessor.
    if (v.count > 0) {
        // The last element needs no padding after it: 3 elements of 12 bytes at stride 16 need 16
        // * 2 + 12 = 44 bytes, not 48.
        const std::size_t needed = v.stride * (v.count - 1) + element;
        // The offset is compared first, so that the unsigned subtraction after it cannot wrap.
        if (a.byteOffset > bv.byteLength || needed > bv.byteLength - a.byteOffset) {
            return base::Error{name + ": elements outside the buffer view"};
        }
    }
    v.data = data.data() + bv.byteOffset + a.byteOffset;
    return v;
}

base::Result<std::vector<float>> AccessorReader::floats(int accessor, int components) const {
    auto v = view(accessor, components);
    if (!v) {
        return base::Error{v.error()};
    }
    const View& view = v.value();
    // Plain integers are refused even when the accessor has no data, since only normalised ones
    // map to a fixed float range.
    if (view.component_type != TINYGLTF_COMPONENT_TYPE_FLOAT && !view.normalized) {
        return base::Error{"accessor " + std::to_string(accessor) +
                           " holds integers where floats are expected"};
    }
    std::vector<float> out(view.count * static_cast<std::size_t>(components), 0.0f);
    if (view.data == nullptr) {
        return out;
    }
    const int csize = component_size(view.component_type);
    for (std::size_t i = 0; i < view.count; ++i) {
        const std::uint8_t* element = view.data + i * view.stride;
        for (int c = 0; c < components; ++c) {
            const std::uint8_t* p = element + c * csize;
            float f = 0.0f;
            switch (view.component_type) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                f = load<float>(p);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                f = static_cast<float>(load<std::uint8_t>(p)) / 255.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_BYTE:
                // Signed types have one more negative value than positive ones: -128 / 127 is
                // about -1.008 and is clamped to -1, while 127 gives exactly 1.
                f = std::max(static_cast<float>(load<std::int8_t>(p)) / 127.0f, -1.0f);
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                f = static_cast<float>(load<std::uint16_t>(p)) / 65535.0f;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
                f = std::max(static_cast<float>(load<std::int16_t>(p)) / 32767.0f, -1.0f);
                break;
            // Normalised 32-bit integers pass the check before the loop and are refused here.
            default:
                return base::Error{"accessor " + std::to_string(accessor) +
                                   " has an unsupported component type"};
            }
            // The output has no gaps whatever the stride: with 3 components, component 1 of
            // element 2 goes to index 2 * 3 + 1 = 7.
            out[i * static_cast<std::size_t>(components) + static_cast<std::size_t>(c)] = f;
        }
    }
    return out;
}

// Widens each index to 32 bits. The values are not compared with a vertex count here, so that has
// to happen before they are used to look up vertices.
base::Result<std::vector<std::uint32_t>> AccessorReader::indices(int accessor) const {
    auto v = view(accessor, 1);
    if (!v) {
        return base::Error{v.error()};
    }
    const View& view = v.value();
    std::vector<std::uint32_t> out(view.count, 0);
    if (view.data == nullptr) {
        return out;
    }
    for (std::size_t i = 0; i < view.count; ++i) {
        const std::uint8_t* p = view.data + i * view.stride;
        switch (view.component_type) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
            out[i] = load<std::uint8_t>(p);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
            out[i] = load<std::uint16_t>(p);
            break;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            out[i] = load<std::uint32_t>(p);
            break;
        default:
            return base::Error{"accessor " + std::to_string(accessor) + " does not hold unsigned indices"};
        }
    }
    return out;
}

} // namespace velmora::asset
