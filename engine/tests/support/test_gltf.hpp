#pragma once

// Builds small glTF binary files for tests, with the glTF library's own writer.

#include <tiny_gltf.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

class GltfBuilder {
  public:
    GltfBuilder();

    // Accessors over data appended to the one buffer; return the accessor index.
    int floats(const std::vector<float>& values, int type); // TINYGLTF_TYPE_*
    int indices_u16(const std::vector<std::uint16_t>& values);
    int indices_u32(const std::vector<std::uint32_t>& values);
    int colors_u8(const std::vector<std::uint8_t>& rgba);

    int node(const std::string& name, std::array<double, 3> translation = {0, 0, 0},
             std::array<double, 4> rotation_xyzw = {0, 0, 0, 1}, std::array<double, 3> scale = {1, 1, 1});
    void child(int parent, int child);
    int scene(const std::string& name, const std::vector<int>& roots);
    int material(const std::string& name, std::array<double, 4> base_color);
    // A one-primitive mesh; -1 leaves an attribute out.
    int mesh(int positions, int normals, int uvs, int colors, int indices, int material);
    void attach_mesh(int node, int mesh);
    // One animation with one channel per entry: (node, path, times, values, interpolation).
    struct Channel {
        int node;
        std::string path; // "translation", "rotation", "scale"
        std::vector<float> times;
        std::vector<float> values;
        std::string interpolation = "LINEAR";
    };
    int animation(const std::string& name, const std::vector<Channel>& channels);

    // A quad (two triangles) in the XY plane with normals, uvs, colours and indices.
    int quad_mesh(int material = -1);

    tinygltf::Model& model() { return model_; }
    void write(const std::filesystem::path& file);

  private:
    int add_view(const void* data, std::size_t bytes);
    tinygltf::Model model_;
};

} // namespace velmora::test
