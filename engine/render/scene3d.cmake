# The 3D passes (meshes, materials, lights, shadows, cameras): a library of their own on top of
# the renderer core, the asset loader and the scene module.
set(scene3d_shader_out ${CMAKE_CURRENT_BINARY_DIR}/scene3d_shaders)
file(MAKE_DIRECTORY ${scene3d_shader_out})
set(scene3d_shader_headers)
set(scene3d_shader_dir ${CMAKE_CURRENT_SOURCE_DIR}/shaders/scene3d)
foreach(shader mesh.vert custom.vert shadow.vert standard.frag)
  set(out ${scene3d_shader_out}/${shader}.inc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${GLSLC} --target-env=vulkan1.3 -O -mfmt=c -I ${scene3d_shader_dir} -o ${out} ${scene3d_shader_dir}/${shader}
    DEPENDS ${scene3d_shader_dir}/${shader} ${scene3d_shader_dir}/scene3d.glsl
    COMMENT "glslc ${shader}")
  list(APPEND scene3d_shader_headers ${out})
endforeach()
# The custom materials' vertex stage once more, also passing the draw-record index on.
set(out ${scene3d_shader_out}/custom_draw.vert.inc)
add_custom_command(OUTPUT ${out}
  COMMAND ${GLSLC} --target-env=vulkan1.3 -O -mfmt=c -DWITH_DRAW_INDEX -I ${scene3d_shader_dir} -o ${out}
          ${scene3d_shader_dir}/custom.vert
  DEPENDS ${scene3d_shader_dir}/custom.vert ${scene3d_shader_dir}/scene3d.glsl
  COMMENT "glslc custom.vert with the draw index")
list(APPEND scene3d_shader_headers ${out})
add_custom_target(velmora_render3d_shaders DEPENDS ${scene3d_shader_headers})

file(GLOB RENDER3D_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/scene3d/*.cpp)
add_library(velmora_render3d STATIC ${RENDER3D_SOURCES})
add_dependencies(velmora_render3d velmora_render3d_shaders)
target_include_directories(velmora_render3d PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/scene3d ${scene3d_shader_out})
target_link_libraries(velmora_render3d PUBLIC velmora_render velmora_render_plugin velmora_scene velmora_asset velmora_app)

add_subdirectory(${CMAKE_CURRENT_SOURCE_DIR}/../tests/render3d ${CMAKE_CURRENT_BINARY_DIR}/tests3d)

# The demo program: a lit, shadowed, animated glTF scene with a render-target preview in the UI.
# (velmora_ui and the test support library are defined later; targets resolve at generation.)
add_executable(scene3d_demo ${CMAKE_CURRENT_SOURCE_DIR}/examples/scene3d_demo.cpp)
target_link_libraries(scene3d_demo PRIVATE velmora_render3d velmora_ui velmora_test_support velmora_keep_drivers_loaded)
target_compile_definitions(scene3d_demo PRIVATE VELMORA_DEMO_FONT="${VELMORA_ASSET_DIR}/fonts/DejaVuSans.ttf")
# Under a display (the test script starts Xvfb) the demo must come up and write its screenshot.
add_test(NAME Scene3dDemo.WritesAScreenshotUnderADisplay COMMAND scene3d_demo)
set_tests_properties(Scene3dDemo.WritesAScreenshotUnderADisplay PROPERTIES
  ENVIRONMENT "VELMORA_DEMO_SHOT=${CMAKE_CURRENT_BINARY_DIR}/scene3d_demo.png;${VELMORA_TEST_ENVIRONMENT}"
  SKIP_RETURN_CODE 77 LABELS render TIMEOUT 300)
