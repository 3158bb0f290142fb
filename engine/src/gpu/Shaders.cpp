/*
 * GLSL sources for a physically based renderer, kept as string constants. One shader paints a
 * studio environment onto cube faces, two more turn an environment cube into a roughness-filtered
 * reflection cube and a diffuse cube, and another integrates the split-sum table; pbrFragment
 * samples these kinds of map next to direct lights and a shadow map. Floor and skybox shaders add
 * the surroundings, and the tone mapper turns linear premultiplied HDR colour into sRGB. Stages
 * link by name, so a varying such as vUv must match in both. No string carries a #version line, so
 * one supporting in/out and gl_VertexID must be put in front before compiling.
 */
#include "Shaders.h"

namespace engine::shaders {

namespace {

// Shared snippets, pasted in front of the shaders that use them.
#define ZELVAR_CUBE_FACE_GLSL                                                                      \
    "vec3 cubeFaceDirection(int face, vec2 uv) {\n"                                                \
    "    vec2 c = uv * 2.0 - 1.0;\n"                                                               \
    "    if (face == 0) return normalize(vec3(1.0, -c.y, -c.x));\n"                                \
    "    if (face == 1) return normalize(vec3(-1.0, -c.y, c.x));\n"                                \
    "    if (face == 2) return normalize(vec3(c.x, 1.0, c.y));\n"                                  \
    "    if (face == 3) return normalize(vec3(c.x, -1.0, -c.y));\n"                                \
    "    if (face == 4) return normalize(vec3(c.x, -c.y, 1.0));\n"                                 \
    "    return normalize(vec3(-c.x, -c.y, -1.0));\n"                                              \
    "}\n"

// Importance sampling for the baking shaders. hammersley mirrors the bits of i to get the second
// coordinate: with n = 256, i = 1 becomes 0x80000000 and gives (1/256, 0.5), while i = 2 gives
// 0.25. frameAround puts n in the third column, so local z maps to n; near the poles it swaps the
// helper axis, because the cross product of parallel vectors is zero and cannot be normalized.
// importanceSampleGgx returns a half vector around local z; xi.y = 0 yields z itself. The snippet
// declares PI, so a shader that pastes it must not declare PI again.
#define ZELVAR_SAMPLING_GLSL                                                                       \
    "const float PI = 3.14159265359;\n"                                                            \
    "vec2 hammersley(uint i, uint n) {\n"                                                          \
    "    uint bits = i;\n"                                                                         \
    "    bits = (bits << 16u) | (bits >> 16u);\n"                                                  \
    "    bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);\n"                    \
    "    bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);\n"                    \
    "    bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);\n"                    \
    "    bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);\n"                    \
    "    return vec2(float(i) / float(n), float(bits) * 2.3283064365386963e-10);\n"                \
    "}\n"                                                                                          \
    "mat3 frameAround(vec3 n) {\n"                                                                 \
    "    vec3 up = abs(n.y) < 0.999 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0);\n"                \
    "    vec3 t = normalize(cross(up, n));\n"                                                      \
    "    return mat3(t, cross(n, t), n);\n"                                                        \
    "}\n"                                                                                          \
    "vec3 importanceSampleGgx(vec2 xi, float alpha) {\n"                                           \
    "    float phi = 2.0 * PI * xi.x;\n"                                                           \
    "    float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (alpha * alpha - 1.0) * xi.y));\n"            \
    "    float sinTheta = sqrt(1.0 - cosTheta * cosTheta);\n"                                      \
    "    return vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);\n"                       \
    "}\n"

} // namespace

// Covers the viewport with one triangle and no vertex buffers: drawing three vertices gives p =
// (0,0), (2,0), (0,2), so clip positions (-1,-1), (3,-1), (-1,3). The parts outside are clipped,
// which leaves vUv running from 0 to 1 across the viewport without the diagonal seam of two
// triangles. The 0..1 range matters to the fragment shaders that turn vUv into a cube direction, a
// table coordinate or a clip position. Clip z is 0, the middle of the depth range and not the far
// plane, so depth testing and depth writes affect what such a pass covers.
const char* const fullscreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// A neutral photo studio: a grey room, darker below the horizon, lit by large soft boxes (a key
// light high at the front right, a fill at the front left, a strip overhead and a rim behind).
// Its colours are linear radiance; a white diffuse surface facing the key comes out near white.
const char* const studioFragment = "precision highp float;\n" ZELVAR_CUBE_FACE_GLSL R"(
in vec2 vUv;
uniform int uFace;
out vec4 outColor;

float softBox(vec3 d, vec3 centre, float radiusDegrees, float softness) {
    float c = dot(d, normalize(centre));
    float inner = cos(radians(radiusDegrees * (1.0 - softness)));
    float outer = cos(radians(radiusDegrees));
    return smoothstep(outer, inner, c);
}

vec3 studio(vec3 d) {
    float y = d.y;
    vec3 wall = mix(vec3(0.50), vec3(0.62), smoothstep(0.0, 0.9, y));
    vec3 floorColour = vec3(0.26, 0.26, 0.27);
    vec3 c = mix(floorColour, wall, smoothstep(-0.15, 0.05, y));
    c += vec3(3.3, 3.25, 3.15) * softBox(d, vec3(0.5, 0.5, 0.8), 28.0, 0.5);
    c += vec3(1.6, 1.63, 1.68) * softBox(d, vec3(-0.85, 0.25, 0.6), 34.0, 0.6);
    c += vec3(1.0) * softBox(d, vec3(0.0, 1.0, 0.05), 26.0, 0.5);
    c += vec3(2.5) * softBox(d, vec3(-0.3, 0.45, -1.0), 20.0, 0.5);
    return c;
}

void main() {
    outColor = vec4(studio(cubeFaceDirection(uFace, vUv)), 1.0);
}
)";

// Blurs uEnvironment for one roughness and one cube face, taking the view direction equal to n.
// Then nh equals vh and the usual pdf D * nh / (4 vh) shrinks to D / 4. Zero roughness is copied
// directly, since alpha 0 would make the pdf 0 / 0 at nh = 1. The source needs a mip chain: with
// uSourceSize 256 and roughness 1, a sample spans 4096 texels, so lod is about 0.5 * 12 + 1 = 7.
// Dividing by the summed nl keeps a constant environment unchanged. The precision line must
// precede the pasted snippets, because ES fragment shaders have no default float precision.
const char* const prefilterFragment =
    "precision highp float;\n" ZELVAR_CUBE_FACE_GLSL ZELVAR_SAMPLING_GLSL R"(
in vec2 vUv;
uniform int uFace;
uniform float uRoughness;
uniform float uSourceSize;
uniform samplerCube uEnvironment;
out vec4 outColor;

void main() {
    vec3 n = cubeFaceDirection(uFace, vUv);
    if (uRoughness <= 0.0) {
        outColor = vec4(textureLod(uEnvironment, n, 0.0).rgb, 1.0);
        return;
    }
    mat3 frame = frameAround(n);
    float alpha = uRoughness * uRoughness;
    const uint count = 96u;
    vec3 sum = vec3(0.0);
    float weight = 0.0;
    float texelSolidAngle = 4.0 * PI / (6.0 * uSourceSize * uSourceSize);
    for (uint i = 0u; i < count; ++i) {
        vec3 h = frame * importanceSampleGgx(hammersley(i, count), alpha);
        vec3 l = normalize(2.0 * dot(n, h) * h - n);
        float nl = dot(n, l);
        if (nl > 0.0) {
            // Sample a coarser mip where the lobe is wide (filtered importance sampling).
            float nh = max(dot(n, h), 0.0);
            float a2 = alpha * alpha;
            float dd = nh * nh * (a2 - 1.0) + 1.0;
            float pdf = a2 / (PI * dd * dd) * 0.25;
            float sampleSolidAngle = 1.0 / (float(count) * pdf + 1e-4);
            float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
            sum += textureLod(uEnvironment, l, lod).rgb * nl;
            weight += nl;
        }
    }
    outColor = vec4(sum / max(weight, 1e-4), 1.0);
}
)";

// Averages the environment over the hemisphere around n. Setting cosTheta to sqrt(1 - xi.y) gives
// a density of cosine / pi, so the cosine weight cancels and the samples are summed unweighted. An
// environment of constant radiance 0.5 therefore gives 0.5, and pbrFragment multiplies the result
// by the diffuse colour without dividing by pi; change both together or ambient light shifts by
// that factor. The lod is shared by the whole loop, from the hemisphere split into 256 equal
// parts: uSourceSize 256 gives a ratio of 768 and a lod of about 5.8. The max keeps it from going
// negative for tiny sources.
const char* const irradianceFragment =
    "precision highp float;\n" ZELVAR_CUBE_FACE_GLSL ZELVAR_SAMPLING_GLSL R"(
in vec2 vUv;
uniform int uFace;
uniform float uSourceSize;
uniform samplerCube uEnvironment;
out vec4 outColor;

void main() {
    vec3 n = cubeFaceDirection(uFace, vUv);
    mat3 frame = frameAround(n);
    const uint count = 256u;
    float texelSolidAngle = 4.0 * PI / (6.0 * uSourceSize * uSourceSize);
    float sampleSolidAngle = 2.0 * PI / float(count);
    float lod = max(0.5 * log2(sampleSolidAngle / texelSolidAngle) + 1.0, 0.0);
    vec3 sum = vec3(0.0);
    for (uint i = 0u; i < count; ++i) {
        vec2 xi = hammersley(i, count);
        float phi = 2.0 * PI * xi.x;
        float cosTheta = sqrt(1.0 - xi.y);
        float sinTheta = sqrt(xi.y);
        vec3 l = frame * vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);
        sum += textureLod(uEnvironment, l, lod).rgb;
    }
    // Cosine-weighted samples: their mean is irradiance / pi, what a Lambert surface reflects
    // for albedo 1.
    outColor = vec4(sum / float(count), 1.0);
}
)";

// Integrates the specular BRDF into a scale (red) and a bias (green) for f0, with nv along x and
// roughness along y. pbrFragment looks it up with the same axes and the same squaring of
// roughness, so its copy of the visibility function and this one must stay in step. The normal is
// local z, which is why no frame is needed. The floor on nv keeps the view off the horizon. At
// roughness 0 every h is the normal and g comes to 1, so nv = 0.5 gives fc = 0.5^5 and an output
// of 0.96875 and 0.03125.
const char* const brdfLutFragment = "precision highp float;\n" ZELVAR_SAMPLING_GLSL R"(
in vec2 vUv;
out vec4 outColor;

float visibilitySmithGgxCorrelated(float nv, float nl, float alpha) {
    float a2 = alpha * alpha;
    float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    return 0.5 / max(gv + gl, 1e-6);
}

void main() {
    float nv = max(vUv.x, 1e-3);
    float roughness = vUv.y;
    float alpha = roughness * roughness;
    vec3 v = vec3(sqrt(1.0 - nv * nv), 0.0, nv);
    const uint count = 256u;
    float scale = 0.0;
    float bias = 0.0;
    for (uint i = 0u; i < count; ++i) {
        vec3 h = importanceSampleGgx(hammersley(i, count), alpha);
        vec3 l = normalize(2.0 * dot(v, h) * h - v);
        float nl = clamp(l.z, 0.0, 1.0);
        float nh = clamp(h.z, 0.0, 1.0);
        float vh = clamp(dot(v, h), 0.0, 1.0);
        if (nl > 0.0) {
            // pdf = D * nh / (4 vh): the D cancels against the BRDF's.
            float g = visibilitySmithGgxCorrelated(nv, nl, alpha) * 4.0 * nl * vh / max(nh, 1e-6);
            float fc = pow(1.0 - vh, 5.0);
            scale += (1.0 - fc) * g;
            bias += fc * g;
        }
    }
    outColor = vec4(scale / float(count), bias / float(count), 0.0, 1.0);
}
)";

// Passes world-space data to pbrFragment. Normals get their own matrix because uneven scaling
// tilts them off the surface: with x doubled, tangent (1,-1,0) becomes (2,-1,0), which is
// perpendicular to the inverse-transpose normal (0.5,1,0) but not to (2,1,0). Tangents lie in the
// surface, so they follow the model matrix, and w passes untouched because it holds a sign.
// Nothing is normalized here, as interpolation would shorten the vectors again; the fragment
// shader does it. A zero normal is allowed and makes that shader derive a faceted one from vWorld.
// The fixed locations must match the vertex layout.
const char* const pbrVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aUv2;
layout(location = 4) in vec4 aTangent;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec2 vUv2;
out vec4 vTangent;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vUv2 = aUv2;
    vTangent = vec4(mat3(uModel) * aTangent.xyz, aTangent.w);
    gl_Position = uViewProjection * world;
}
)";

// Sums direct lights, image-based light and emission, then multiplies by alpha. Indices 0 to 4 of
// uPlacement and uHasTexture follow the texture order listed below. Lights beyond MAX_LIGHTS are
// ignored. Attenuation reaches zero at the range: halfway, the window is 0.9375 and the factor
// 0.879 / 7.25, about 0.12. The roughness floor of 0.03 keeps the GGX denominator above zero. Soft
// diffuse reaches nl = -0.5, so specular has its own nl test. A lightmap replaces the irradiance,
// not the reflections. Occlusion dims indirect light alone, and emission is added afterwards so
// that it stays undimmed.
const char* const pbrFragment = R"(
precision highp float;
precision highp int;
const float PI = 3.14159265359;
const int MAX_LIGHTS = 8;

in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec2 vUv2;
in vec4 vTangent;

uniform vec4 uBaseColor;
uniform float uMetallic;
uniform float uRoughness;
uniform vec3 uEmissive;
uniform float uNormalScale;
uniform float uOcclusionStrength;
uniform int uAlphaMode; // 0 opaque, 1 mask, 2 blend
uniform float uAlphaCutoff;

// Textures: colour (sRGB), metallic-roughness (G roughness, B metallic), normal, occlusion (R),
// emissive (sRGB); each with its placement (scale xy, offset zw) and whether it is there.
uniform sampler2D uBaseColorTexture;
uniform sampler2D uMetallicRoughnessTexture;
uniform sampler2D uNormalTexture;
uniform sampler2D uOcclusionTexture;
uniform sampler2D uEmissiveTexture;
uniform vec4 uPlacement[5];
uniform int uHasTexture[5];

uniform samplerCube uIrradiance;
uniform samplerCube uPrefiltered;
uniform sampler2D uBrdfLut;
uniform float uPrefilteredLods;
uniform float uAmbientIntensity;
uniform float uReflectionIntensity;
uniform vec3 uCameraPosition;

uniform int uLightCount;
uniform vec4 uLightPosition[MAX_LIGHTS];  // xyz position, w kind (0 directional, 1 point, 2 spot)
uniform vec4 uLightDirection[MAX_LIGHTS]; // xyz the way the light shines, w range
uniform vec3 uLightColor[MAX_LIGHTS];     // colour times intensity
uniform vec2 uLightCone[MAX_LIGHTS];      // cos of the outer and the inner half-angle

// The key light's shadow: which light (-1 none), world to map (xy) and depth (z), how dark.
uniform highp sampler2DShadow uShadowMap;
uniform int uShadowLight;
uniform mat4 uShadowMatrix;
uniform float uShadowStrength;
uniform vec2 uShadowTexel; // one texel in map units, and in metres

// Mesh attributes that may be missing: tangents, the second coordinate set.
uniform int uHasTangents;
uniform int uHasUv2;
// Baked diffuse light in place of the environment's.
uniform sampler2D uLightmap;
uniform int uHasLightmap;
uniform vec4 uLightmapScaleOffset;

// Global shader values (ShaderGlobals.h).
uniform int uSoftDiffuse;
uniform float uDirectSpecular;
uniform float uIndirectDiffuseDesaturation;
uniform float uIndirectSpecularDesaturation;
uniform float uIndirectSpecularBoost;
uniform float uIndirectSpecularPower;

out vec4 outColor;

vec2 placed(int i) { return vUv * uPlacement[i].xy + uPlacement[i].zw; }

// Percentage-closer filtering: four bilinear comparisons a texel apart, a soft edge without acne.
float shadowFactor(vec3 n, vec3 l) {
    float slope = clamp(1.0 - dot(n, l), 0.0, 1.0);
    vec3 offsetWorld = vWorld + n * uShadowTexel.y * (1.0 + 2.0 * slope);
    vec4 p = uShadowMatrix * vec4(offsetWorld, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) {
        return 1.0;
    }
    float t = uShadowTexel.x;
    float sum = texture(uShadowMap, vec3(p.xy + vec2(-t, -t), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(t, -t), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(-t, t), p.z)) +
                texture(uShadowMap, vec3(p.xy + vec2(t, t), p.z));
    return sum * 0.25;
}

vec3 desaturate(vec3 c, float amount) {
    float grey = dot(c, vec3(0.2126, 0.7152, 0.0722));
    return mix(c, vec3(grey), clamp(amount, 0.0, 1.0));
}

float distributionGgx(float nh, float alpha) {
    float a2 = alpha * alpha;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    return a2 / (PI * d * d);
}

float visibilitySmithGgxCorrelated(float nv, float nl, float alpha) {
    float a2 = alpha * alpha;
    float gv = nl * sqrt(nv * nv * (1.0 - a2) + a2);
    float gl = nv * sqrt(nl * nl * (1.0 - a2) + a2);
    return 0.5 / max(gv + gl, 1e-6);
}

vec3 fresnelSchlick(vec3 f0, float vh) { return f0 + (1.0 - f0) * pow(1.0 - vh, 5.0); }

vec3 surfaceNormal(vec3 v) {
    vec3 ng = vNormal;
    if (dot(ng, ng) < 1e-8) {
        ng = cross(dFdx(vWorld), dFdy(vWorld)); // no normals: the faceted one
    }
    ng = normalize(ng);
    if (!gl_FrontFacing) {
        ng = -ng;
    }
    if (uHasTexture[2] == 0) {
        return ng;
    }
    vec2 uv = placed(2);
    if (uHasTangents != 0 && dot(vTangent.xyz, vTangent.xyz) > 1e-12) {
        // The mesh's own tangents (glTF: w is the bitangent's handedness).
        vec3 t = vTangent.xyz - ng * dot(ng, vTangent.xyz);
        if (dot(t, t) > 1e-12) {
            t = normalize(t);
            float handedness = vTangent.w < 0.0 ? -1.0 : 1.0;
            vec3 b = cross(ng, t) * handedness * (gl_FrontFacing ? 1.0 : -1.0);
            vec3 m = texture(uNormalTexture, uv).rgb * 2.0 - 1.0;
            m.xy *= uNormalScale;
            return normalize(mat3(t, b, ng) * m);
        }
    }
    vec3 uvDx = dFdx(vec3(uv, 0.0));
    vec3 uvDy = dFdy(vec3(uv, 0.0));
    float det = uvDx.s * uvDy.t - uvDy.s * uvDx.t;
    if (abs(det) < 1e-12) {
        return ng;
    }
    vec3 tangent = (uvDy.t * dFdx(vWorld) - uvDx.t * dFdy(vWorld)) / det;
    tangent = tangent - ng * dot(ng, tangent);
    if (dot(tangent, tangent) < 1e-12) {
        return ng;
    }
    tangent = normalize(tangent);
    vec3 bitangent = cross(ng, tangent);
    vec3 t = texture(uNormalTexture, uv).rgb * 2.0 - 1.0;
    t.xy *= uNormalScale;
    return normalize(mat3(tangent, bitangent, ng) * t);
}

void main() {
    vec4 base = uBaseColor;
    if (uHasTexture[0] != 0) {
        base *= texture(uBaseColorTexture, placed(0));
    }
    if (uAlphaMode == 1 && base.a < uAlphaCutoff) {
        discard;
    }
    float alpha = uAlphaMode == 2 ? base.a : 1.0;

    float metallic = uMetallic;
    float roughness = uRoughness;
    if (uHasTexture[1] != 0) {
        vec4 mr = texture(uMetallicRoughnessTexture, placed(1));
        roughness *= mr.g;
        metallic *= mr.b;
    }
    metallic = clamp(metallic, 0.0, 1.0);
    roughness = clamp(roughness, 0.03, 1.0);
    float a = roughness * roughness;

    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 n = surfaceNormal(v);
    float nv = clamp(dot(n, v), 1e-4, 1.0);

    vec3 diffuseColor = mix(base.rgb, vec3(0.0), metallic);
    vec3 f0 = mix(vec3(0.04), base.rgb, metallic);

    vec3 color = vec3(0.0);
    for (int i = 0; i < MAX_LIGHTS; ++i) {
        if (i >= uLightCount) {
            break;
        }
        vec3 l;
        float attenuation = 1.0;
        int kind = int(uLightPosition[i].w + 0.5);
        if (kind == 0) {
            l = -normalize(uLightDirection[i].xyz);
        } else {
            vec3 toLight = uLightPosition[i].xyz - vWorld;
            float d = length(toLight);
            l = toLight / max(d, 1e-5);
            float range = max(uLightDirection[i].w, 1e-4);
            float r = d / range;
            float window = clamp(1.0 - r * r * r * r, 0.0, 1.0);
            attenuation = window * window / (1.0 + 25.0 * r * r);
            if (kind == 2) {
                float cd = dot(normalize(uLightDirection[i].xyz), -l);
                attenuation *= smoothstep(uLightCone[i].x, uLightCone[i].y, cd);
            }
        }
        float nl = dot(n, l);
        // Soft diffuse light wraps a little past the terminator.
        float diffuseNl = uSoftDiffuse != 0 ? clamp((nl + 0.5) / 1.5, 0.0, 1.0) : nl;
        if (diffuseNl <= 0.0 || attenuation <= 0.0) {
            continue;
        }
        if (i == uShadowLight) {
            attenuation *= 1.0 - uShadowStrength * (1.0 - shadowFactor(n, l));
        }
        vec3 h = normalize(l + v);
        float nh = clamp(dot(n, h), 0.0, 1.0);
        float vh = clamp(dot(v, h), 0.0, 1.0);
        vec3 f = fresnelSchlick(f0, vh);
        vec3 diffuse = (1.0 - f) * diffuseColor / PI * diffuseNl;
        vec3 specular = nl > 0.0 ? f * distributionGgx(nh, a) *
                                       visibilitySmithGgxCorrelated(nv, nl, a) * nl *
                                       uDirectSpecular
                                 : vec3(0.0);
        // Light colours are scaled by pi: intensity 1 lights a white matte surface facing it to 1.
        color += (diffuse + specular) * uLightColor[i] * PI * attenuation;
    }

    // Image-based light: irradiance for the diffuse part, the prefiltered environment and the
    // split-sum table for the specular part.
    vec3 r = reflect(-v, n);
    vec2 brdf = texture(uBrdfLut, vec2(nv, roughness)).rg;
    vec3 specularLight = textureLod(uPrefiltered, r, roughness * uPrefilteredLods).rgb;
    specularLight = desaturate(specularLight, uIndirectSpecularDesaturation);
    specularLight = pow(max(specularLight, vec3(0.0)), vec3(uIndirectSpecularPower)) *
                    uIndirectSpecularBoost;
    vec3 diffuseLight = texture(uIrradiance, n).rgb;
    if (uHasLightmap != 0) {
        vec2 lightmapUv = (uHasUv2 != 0 ? vUv2 : vUv) * uLightmapScaleOffset.xy +
                          uLightmapScaleOffset.zw;
        diffuseLight = texture(uLightmap, lightmapUv).rgb;
    }
    diffuseLight = desaturate(diffuseLight, uIndirectDiffuseDesaturation);
    vec3 fr = max(vec3(1.0 - roughness), f0) - f0;
    vec3 ks = f0 + fr * pow(1.0 - nv, 5.0);
    vec3 specularIbl = specularLight * (ks * brdf.x + brdf.y) * uReflectionIntensity;
    vec3 diffuseIbl = diffuseLight * diffuseColor * (1.0 - (ks * brdf.x + brdf.y)) *
                      uAmbientIntensity;
    float occlusion = 1.0;
    if (uHasTexture[3] != 0) {
        occlusion = 1.0 + uOcclusionStrength * (texture(uOcclusionTexture, placed(3)).r - 1.0);
    }
    color += (diffuseIbl + specularIbl) * occlusion;

    vec3 emissive = uEmissive;
    if (uHasTexture[4] != 0) {
        emissive *= texture(uEmissiveTexture, placed(4)).rgb;
    }
    color += emissive;

    outColor = vec4(color * alpha, alpha); // premultiplied
}
)";

// Places casters in the light's clip space for a depth map. It applies uModel as pbrVertex does
// and reads position from the same location 0, so a mesh can keep its vertex layout; if the two
// transforms drifted apart, shadows would detach from their casters. The shaders that read shadow
// maps multiply by uShadowMatrix and use x, y and z without dividing by w, which holds for an
// orthographic light, where w stays 1. That matrix must also remap clip range to map range: a clip
// coordinate of -1 has to arrive as 0, and 1 as 1.
const char* const shadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (uModel * vec4(aPosition, 1.0));
}
)";

// Writes no colour, as the rasterizer supplies the depth, but an ES program still needs a fragment
// stage to link. Alpha is not sampled, so casters block light with their whole triangles.
// floorFragment reads depth in two ways: raw values through a sampler2D to find blockers, and
// filtered comparisons through a sampler2DShadow. Comparison mode is sampler state, so a single
// texture serving both needs a separate sampler state for each; a mismatch gives undefined
// results.
const char* const shadowFragment = R"(
precision mediump float;
void main() {}
)";

// The floor: a disc of uRadius around uCentre in the xz plane, fading out towards its rim.
const char* const floorVertex = R"(
uniform vec3 uCentre;
uniform float uRadius;
uniform mat4 uViewProjection;
out vec3 vWorld;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2 - 1), float(((gl_VertexID >> 1) & 1) * 2 - 1));
    vWorld = uCentre + vec3(corner.x, 0.0, corner.y) * uRadius;
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// Unlit floor colour with the key light's shadow, softened by the distance to what casts it (a
// search for the casters' depth first, then a filter as wide as the penumbra would be), and a
// contact shadow where something stands close above the floor (the depth seen from overhead).
const char* const floorFragment = R"(
precision highp float;
in vec3 vWorld;
uniform vec3 uCentre;
uniform float uRadius;
uniform vec4 uColor;        // linear RGB, alpha: how much the floor shows
uniform float uStrength;    // how dark the full shadow is
uniform int uHasShadow;
uniform highp sampler2DShadow uShadowMap;
uniform highp sampler2D uShadowDepth;
uniform mat4 uShadowMatrix;
uniform vec3 uShadowScale;  // texel in map units, metres per map unit, metres of depth
uniform highp sampler2D uContactDepth;
uniform mat4 uContactMatrix;
uniform vec3 uContactScale; // as uShadowScale, for the overhead map
uniform vec4 uCasterArea;   // the casters' box in x and z (min x, min z, max x, max z)
uniform vec4 uShadowArea;   // where their shadow can fall on the floor, likewise
out vec4 outColor;

const vec2 disk[16] = vec2[](
    vec2(-0.942, -0.399), vec2(0.946, -0.769), vec2(-0.094, -0.929), vec2(0.345, 0.294),
    vec2(-0.916, 0.458), vec2(-0.815, -0.879), vec2(-0.383, 0.277), vec2(0.975, 0.756),
    vec2(0.443, -0.976), vec2(0.538, -0.474), vec2(-0.265, -0.419), vec2(0.792, 0.191),
    vec2(-0.242, 0.998), vec2(-0.814, 0.914), vec2(0.200, 0.786), vec2(0.144, -0.141));

mat2 turn() {
    // A fixed rotation per pixel turns the disk, so few samples still blur smoothly.
    float angle = 6.2831853 *
                  fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    return mat2(cos(angle), sin(angle), -sin(angle), cos(angle));
}

float keyShadow(mat2 r) {
    if (any(lessThan(vWorld.xz, uShadowArea.xy)) || any(greaterThan(vWorld.xz, uShadowArea.zw))) {
        return 0.0;
    }
    vec4 p = uShadowMatrix * vec4(vWorld, 1.0);
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) {
        return 0.0;
    }
    float receiver = min(p.z, 1.0);
    float searchRadius = 20.0 * uShadowScale.x;
    float blockers = 0.0;
    float blockerDepth = 0.0;
    for (int i = 0; i < 6; ++i) {
        float d = texture(uShadowDepth, p.xy + r * disk[i * 2 + 1] * searchRadius).r;
        if (d < receiver - 0.002) {
            blockers += 1.0;
            blockerDepth += d;
        }
    }
    if (blockers == 0.0) {
        return 0.0;
    }
    blockerDepth /= blockers;
    // The penumbra of a light about six degrees wide, in map units.
    float metres = (receiver - blockerDepth) * uShadowScale.z * 0.1;
    float radius = clamp(metres / uShadowScale.y, 1.5 * uShadowScale.x, 20.0 * uShadowScale.x);
    float lit = 0.0;
    for (int i = 0; i < 12; ++i) {
        lit += texture(uShadowMap, vec3(p.xy + r * disk[i] * radius, receiver - 0.001));
    }
    return 1.0 - lit / 12.0;
}

// How much stands just above this point: 1 right under a surface touching the floor, fading
// out with the height of what is above and to the sides.
float contactShadow(mat2 r) {
    const float reach = 0.08;  // metres to the side
    const float height = 0.25; // metres above
    if (any(lessThan(vWorld.xz, uCasterArea.xy - reach)) ||
        any(greaterThan(vWorld.xz, uCasterArea.zw + reach))) {
        return 0.0;
    }
    vec4 p = uContactMatrix * vec4(vWorld, 1.0);
    float radius = reach / uContactScale.y;
    float occlusion = 0.0;
    for (int i = 0; i < 10; ++i) {
        vec2 o = r * disk[i] * radius;
        float d = texture(uContactDepth, p.xy + o).r;
        float above = (min(p.z, 1.0) - d) * uContactScale.z;
        if (above > 0.0) {
            float side = length(o) * uContactScale.y / reach;
            occlusion += (1.0 - smoothstep(0.0, height, above)) * (1.0 - 0.5 * side);
        }
    }
    return clamp(occlusion / 10.0 * 1.6, 0.0, 1.0);
}

void main() {
    float r = length(vWorld.xz - uCentre.xz) / uRadius;
    if (r >= 1.0) {
        discard;
    }
    float fade = 1.0 - smoothstep(0.25, 1.0, r);
    float a = uColor.a * fade;
    float s = 0.0;
    if (uHasShadow != 0) {
        mat2 rotation = turn();
        float key = keyShadow(rotation);
        float contact = contactShadow(rotation);
        s = (1.0 - (1.0 - key) * (1.0 - 0.8 * contact)) * uStrength *
            (1.0 - smoothstep(0.6, 1.0, r));
    }
    // Premultiplied: (a F + (1 - a) background) darkened by s.
    outColor = vec4(uColor.rgb * a * (1.0 - s), 1.0 - (1.0 - a) * (1.0 - s));
}
)";

// Finds the view ray of a pixel by unprojecting it at clip depth -1 and 1 and subtracting the two
// points. The camera position cancels out, so it need not be passed in, and an orthographic camera
// works too, with the same direction for all pixels. Both divisions by w are needed because the
// inverse matrix returns homogeneous points; an infinite far plane would make farPoint.w zero, so
// the projection must have a finite one. vUv (0.5, 0.5) maps to clip (0, 0). uLod above 0 reads a
// blurrier mip. The output stays linear with alpha 1, which the tone mapper treats as full
// coverage.
const char* const skyboxFragment = R"(
precision highp float;
in vec2 vUv;
uniform mat4 uInverseViewProjection;
uniform samplerCube uEnvironment;
uniform float uLod;
uniform float uIntensity;
uniform vec3 uTint;
out vec4 outColor;
void main() {
    vec4 farPoint = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(vUv * 2.0 - 1.0, -1.0, 1.0);
    vec3 d = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    outColor = vec4(textureLod(uEnvironment, d, uLod).rgb * uIntensity * uTint, 1.0);
}
)";

// Turns linear premultiplied HDR into sRGB with straight alpha in both composite modes. Coverage
// is divided out first because the curves are not linear: colour 2.0 at coverage 0.5 is stored as
// 1.0, and mapping that value would darken edges. The clamp before the black level bounds its
// input; with uBlackLevel 0.1, 0.55 becomes 0.45 / 0.9 = 0.5. Blending over the background happens
// in linear light, so encodeSrgb must stay last. Modes from 3 up go to keywordCurve, where a
// number without its own branch gets the final curve, which maps its white point 4 to 4 * 1.25 / 5
// = 1.
const char* const toneMapFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uHdr;
uniform vec4 uSource;      // the viewport within the HDR texture: offset xy, size zw (0..1)
uniform float uExposure;
uniform int uToneMapping;  // 0 none (clamp), 1 neutral, 2 filmic, 3.. the keywords' curves
uniform vec4 uAcesOne;     // the controllable ACES curve: x (a x + b) / (x (c x + d) + e)
uniform float uAcesTwo;
uniform float uBlackLevel; // lifted black taken off after the curve
uniform int uComposite;    // 0 keep coverage as alpha, 1 over uBackground (linear RGBA)
uniform vec4 uBackground;
out vec4 outColor;

// A neutral tone map for product images: colours below about 0.8 pass unchanged, brighter ones
// roll off towards white with their hue kept.
vec3 neutral(vec3 c) {
    const float start = 0.8 - 0.04;
    const float desaturation = 0.15;
    float x = min(c.r, min(c.g, c.b));
    float offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
    c -= offset;
    float peak = max(c.r, max(c.g, c.b));
    if (peak < start) {
        return c;
    }
    float d = 1.0 - start;
    float newPeak = 1.0 - d * d / (peak + d - start);
    c *= newPeak / peak;
    float g = 1.0 - 1.0 / (desaturation * (peak - newPeak) + 1.0);
    return mix(c, vec3(newPeak), g);
}

// A filmic curve (a fit of the common film response) for a more contrasted look.
vec3 filmic(vec3 c) {
    c *= 0.6;
    return clamp((c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14), 0.0, 1.0);
}

// The fitted ACES reference and output transforms (the widely used matrix fit).
vec3 acesFitted(vec3 c) {
    const mat3 inputMatrix = mat3(0.59719, 0.07600, 0.02840, 0.35458, 0.90834, 0.13383,
                                  0.04823, 0.01566, 0.83777);
    const mat3 outputMatrix = mat3(1.60475, -0.10208, -0.00327, -0.53108, 1.10813, -0.07276,
                                   -0.07367, -0.00605, 1.07602);
    vec3 v = inputMatrix * c;
    vec3 a = v * (v + 0.0245786) - 0.000090537;
    vec3 b = v * (0.983729 * v + 0.4329510) + 0.238081;
    return clamp(outputMatrix * (a / b), 0.0, 1.0);
}

vec3 hableCurve(vec3 x) {
    const float A = 0.15, B = 0.50, C = 0.10, D = 0.20, E = 0.02, F = 0.30;
    return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}

float luminance(vec3 c) { return dot(c, vec3(0.2126, 0.7152, 0.0722)); }

vec3 keywordCurve(vec3 c, int curve) {
    if (curve == 3) {
        return acesFitted(c);
    }
    if (curve == 4) {
        return clamp((c * (uAcesOne.x * c + uAcesOne.y)) /
                         (c * (uAcesOne.z * c + uAcesOne.w) + uAcesTwo), 0.0, 1.0);
    }
    if (curve == 5) {
        return c / (1.0 + c);
    }
    if (curve == 6) {
        vec3 tv = c / (1.0 + c);
        return mix(c / (1.0 + luminance(c)), tv, tv);
    }
    if (curve == 7) {
        return hableCurve(2.0 * c) / hableCurve(vec3(11.2));
    }
    if (curve == 8) {
        return exp(-1.0 / (2.72 * c + 0.15));
    }
    if (curve == 9) {
        vec3 x = max(vec3(0.0), c - 0.004);
        vec3 g = (x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06);
        return pow(g, vec3(2.2)); // the curve includes the display's gamma
    }
    if (curve == 10) {
        return hableCurve(c) / hableCurve(vec3(4.0));
    }
    const float white = 4.0;
    return c * (1.0 + c / (white * white)) / (1.0 + c);
}

vec3 encodeSrgb(vec3 c) {
    c = clamp(c, 0.0, 1.0);
    vec3 low = c * 12.92;
    vec3 high = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
    return mix(high, low, vec3(lessThanEqual(c, vec3(0.0031308))));
}

void main() {
    vec4 hdr = texture(uHdr, uSource.xy + vUv * uSource.zw);
    float coverage = clamp(hdr.a, 0.0, 1.0);
    vec3 c = coverage > 1e-5 ? hdr.rgb / coverage : vec3(0.0);
    c = max(c * uExposure, vec3(0.0));
    if (uToneMapping == 1) {
        c = neutral(c);
    } else if (uToneMapping == 2) {
        c = filmic(c);
    } else if (uToneMapping >= 3) {
        c = keywordCurve(c, uToneMapping);
    }
    c = clamp(c, 0.0, 1.0);
    if (uBlackLevel > 0.0) {
        c = max(c - uBlackLevel, vec3(0.0)) / max(1.0 - uBlackLevel, 1e-3);
    }
    if (uComposite == 1) {
        vec3 over = c * coverage + uBackground.rgb * (1.0 - coverage);
        float a = coverage + uBackground.a * (1.0 - coverage);
        outColor = vec4(encodeSrgb(a > 1e-5 ? (c * coverage + uBackground.rgb * uBackground.a *
                                                 (1.0 - coverage)) / a : over), a);
    } else {
        outColor = vec4(encodeSrgb(c), coverage);
    }
}
)";

} // namespace engine::shaders
