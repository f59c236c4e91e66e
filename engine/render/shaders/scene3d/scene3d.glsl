// Shared declarations of the 3D passes: the view block and the per-draw records.
#define MAX_POINT_LIGHTS 16

struct PointLightData {
    vec4 position_range;   // xyz world position, w range
    vec4 color_intensity;  // rgb linear colour times luminous intensity (cd)
};

layout(set = 0, binding = 0) uniform View {
    mat4 view_proj;
    mat4 light_view_proj;
    vec4 camera_position;  // w: exposure
    vec4 sun_direction;    // xyz: direction the light travels; w: 1 when there is a sun
    vec4 sun_color;        // rgb: colour times illuminance (lux); w: 1 when it casts shadows
    vec4 shadow_params;    // x depth bias, y normal bias, z world size of a shadow texel
    vec4 ambient;          // rgb: colour times brightness
    vec4 globals;          // x time in seconds, y point light count
    PointLightData points[MAX_POINT_LIGHTS];
} view;

struct DrawData {
    mat4 model;
    mat4 normal_matrix;
    vec4 base_color;
    vec4 emissive_roughness; // rgb emissive, w perceptual roughness
    vec4 params;             // x metallic, y reflectance, z alpha cutoff, w flags
};

layout(std430, set = 0, binding = 1) readonly buffer Draws {
    DrawData draws[];
};

const uint FLAG_UNLIT = 1u;
const uint FLAG_MASK = 2u;
const uint FLAG_RECEIVE_SHADOWS = 4u;
