#pragma once
// A validating device with a texture store and a scene renderer, and a world with mesh and material
// stores: what the off-screen 3D tests start from.
#include "gpu_fixture.hpp"

#include <velmora/asset/assets.hpp>
#include <velmora/ecs/world.hpp>
#include <velmora/render/scene3d/material.hpp>
#include <velmora/render/scene3d/mesh.hpp>
#include <velmora/render/scene3d/scene_renderer.hpp>

#include <memory>

class SceneRendererTest : public GpuTest {
  protected:
    void SetUp() override {
        GpuTest::SetUp();
        ASSERT_TRUE(ctx);
        auto store = velmora::render::TextureStore::create(*ctx);
        ASSERT_TRUE(store.ok()) << store.error();
        textures = std::move(store.value());
        auto r = velmora::render::SceneRenderer::create(*ctx, *textures);
        ASSERT_TRUE(r.ok()) << r.error();
        renderer = std::move(r.value());
    }
    void TearDown() override {
        renderer.reset();
        textures.reset();
        GpuTest::TearDown();
    }

    std::unique_ptr<velmora::render::TextureStore> textures;
    std::unique_ptr<velmora::render::SceneRenderer> renderer;
    velmora::World world;
    velmora::Assets<velmora::Mesh> meshes;
    velmora::Assets<velmora::StandardMaterial> materials;
};
