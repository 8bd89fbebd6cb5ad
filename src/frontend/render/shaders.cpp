/*
 * Holds the GLSL text of the renderer's programs and the list that pairs vertex and fragment texts
 * under a name. The texts carry no version line, because shaderText() adds it with the defines
 * that switch parts of the surface shader on. Outputs of a vertex text must match the inputs of
 * each fragment text paired with it, and the uniform names are what the drawing code looks up.
 * Opaque surfaces leave their shader already encoded for display, so later passes blend over
 * display values.
 */
#include "frontend/render/shaders.h"

#include "frontend/render/shader_source.h"

namespace cm::frontend::shaders {

// Passes on the world position and normal for lighting and works out the shadow map coordinate per
// vertex. Scaling by 0.5 and adding 0.5 takes the light's clip range of -1 to 1 to the texture's 0
// to 1, so a point in the middle of the map lands on 0.5. A perspective light would need a divide
// by w here. The normal is not unit length after the matrix and interpolation, so the fragment
// shader normalises it again.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uLightViewProj;
uniform float uShadowNormalOffset;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vShadowPos;
#if FLOW > 0
out vec3 vLocal;  // in the shape's own space, for the power flow's pattern
#endif
void main() {
#if FLOW > 0
  vLocal = aPos;
#endif
  vec4 world = uModel * vec4(aPos, 1.0);
  vWorldPos = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  // Looked up a little off the surface, along its normal, so that a surface
  // does not shadow itself in stripes. The light's projection is orthographic
  // (w stays 1), so this is the map's coordinate already: no divide per pixel.
  vShadowPos = (uLightViewProj * vec4(world.xyz + normalize(vNormal) * uShadowNormalOffset, 1.0)).xyz * 0.5 + 0.5;
  gl_Position = uViewProj * world;
}
)";

// The specular term divides by 4 alone because the dot products of the usual denominator cancel
// against the visibility term's numerator. Points outside the shadow map count as lit. A pattern
// texel of 0.6 scales the colour by 1.2 squared, 1.44. A flow pulse peaks at 0.3 of its period and
// is gone by 0.36. Round the axis, the period count must be whole or the pulses break where atan
// jumps from π to -π. Flow reads uHighlight, declared only with TINT, so a flow variant without
// tint would not compile.
const char* const kSurfaceFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vShadowPos;
#if FLOW > 0
in vec3 vLocal;
#endif
uniform vec4 uColor;      // linear colour and alpha
uniform vec3 uSurface;    // roughness, metalness, rim strength
#ifdef TINT
uniform vec4 uHighlight;  // tint colour and strength of a picked object
#endif
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uFogColor;
uniform float uFogDensity;
#ifdef PATTERN
uniform sampler2D uPattern;
uniform float uPatternScale;  // pattern repeats per metre
#endif
#if FLOW > 0
// The power flow on a lit part: phase, strength and periods (per unit along
// uFlowAxis, or round the shape's z axis).
uniform vec3 uFlow;
uniform vec3 uFlowAxis;
#endif
#if SHADOW_TAPS > 0
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
#endif
out vec4 fragColor;

const float PI = 3.14159265;

// Powers spelt out: the software rasteriser pays dearly for pow().
float pow2(float x) { return x * x; }
float pow5(float x) { float x2 = x * x; return x2 * x2 * x; }

// A filmic curve that keeps highlights from clipping flat, then display gamma
// (2, close to the display's 2.2 and a square root instead of a power).
vec3 toDisplay(vec3 c) {
  c = (c * (2.51 * c + 0.03)) / (c * (2.43 * c + 0.59) + 0.14);
  return sqrt(clamp(c, 0.0, 1.0));
}

float lit() {
#if SHADOW_TAPS > 0
  vec3 p = vShadowPos;
  if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  return texture(uShadowMap, p);
#else
  // Four bilinear comparisons around the point: a soft 4x4-texel penumbra.
  float t = uShadowTexel;
  return 0.25 * (texture(uShadowMap, p + vec3(-t, -t, 0.0)) + texture(uShadowMap, p + vec3(t, -t, 0.0)) +
                 texture(uShadowMap, p + vec3(-t, t, 0.0)) + texture(uShadowMap, p + vec3(t, t, 0.0)));
#endif
#else
  return 1.0;
#endif
}

// What a mirror sees: the sky above the horizon, the ground below, blurred with roughness.
vec3 environment(vec3 dir, float roughness) {
  float t = clamp(dir.y * 0.5 + 0.5, 0.0, 1.0);
  // The sharp horizon's weight eased into the soft one's: one blend of the two colours.
  return mix(uGroundColor, uSkyColor, mix(smoothstep(0.46, 0.54, t), t, roughness));
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uCameraPos - vWorldPos;
  float eyeDistance = length(toEye);  // also sets the haze
  vec3 v = toEye / eyeDistance;
  if (dot(n, v) < 0.0) n = -n;  // both sides of a surface face the viewer
  vec3 base = uColor.rgb;
  float roughness = uSurface.x;
  float metal = uSurface.y;
#ifdef TRANSPARENT
  roughness = min(roughness, 0.12);  // glass is smooth whatever it is tinted like
#endif
#ifdef PATTERN
  {
    // Planar projection in world space along the normal's main axis, so
    // the pattern stays on the ground while things move over it.
    vec3 a = abs(n);
    vec2 uv = a.y > 0.7 ? vWorldPos.xz : (a.x > a.z ? vWorldPos.zy : vWorldPos.xy);
    vec4 pattern = texture(uPattern, uv * uPatternScale);
    // Texels are stored with a gamma of 2 around a mid grey: 0.5 leaves the colour as it is.
    vec3 t = pattern.rgb * 2.0;
    base *= t * t;
    roughness = clamp(roughness + (pattern.a - 0.5), 0.05, 1.0);
  }
#endif

  vec3 l = uToLight;
  vec3 h = normalize(l + v);
  float nl = max(dot(n, l), 0.0);
  float nv = max(dot(n, v), 1e-3);
  float nh = max(dot(n, h), 0.0);
  float vh = max(dot(v, h), 0.0);
  vec3 f0 = mix(vec3(0.04), base, metal);
  vec3 diffuse = base * (1.0 - metal);

  // GGX distribution, Schlick-GGX visibility and Schlick's Fresnel term.
  float a = max(roughness * roughness, 0.002);
  float a2 = a * a;
  float d = nh * nh * (a2 - 1.0) + 1.0;
  float distribution = a2 / (PI * d * d);
  float k = (roughness + 1.0) * (roughness + 1.0) / 8.0;
  float visibility = 1.0 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
  vec3 fresnel = f0 + (1.0 - f0) * pow5(1.0 - vh);
  vec3 specular = distribution * visibility * fresnel / 4.0;
  vec3 direct = (diffuse * (1.0 - fresnel) / PI + specular) * uSunColor * nl * lit();

  vec3 hemisphere = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
  float gloss = (1.0 - roughness) * (1.0 - roughness);
  vec3 ambientFresnel = f0 + (max(vec3(gloss), f0) - f0) * pow5(1.0 - nv);
  vec3 reflection = environment(reflect(-v, n), roughness) * ambientFresnel;
  // Edges turned away from the viewer catch a rim of sky light, so metal
  // parts stand out against the body and each other.
  vec3 rim = uSurface.z * pow2(1.0 - nv) * (1.0 - nv) * uSkyColor;

#ifdef TRANSPARENT
  // Glass: what lies behind is tinted by the blend state; this adds only
  // what the surface reflects and a little light scattered in its colour.
  vec3 colour = specular * uSunColor * nl + reflection + base * hemisphere * 0.04 * uColor.a;
#else
  vec3 colour = direct + diffuse * hemisphere + reflection + rim;
#endif
#ifdef TINT
  colour += uHighlight.rgb * uHighlight.a * (0.25 + 1.5 * pow2(1.0 - nv));
#endif
#if FLOW > 0
  {
    // Pulses that travel the way the work goes: each rises slowly and ends
    // in a sharp front, so the eye reads which way they run.
#if FLOW == 1
    float s = dot(vLocal, uFlowAxis) * uFlow.z;
#else
    float s = dot(vLocal.xy, vLocal.xy) > 0.0 ? atan(vLocal.y, vLocal.x) * uFlow.z / (2.0 * PI) : 0.0;
#endif
    float b = fract(s - uFlow.x);
    float pulse = smoothstep(0.0, 0.3, b) * (1.0 - smoothstep(0.3, 0.36, b));
    colour += uHighlight.rgb * pulse * uFlow.y * 1.1;
  }
#endif
  float haze = eyeDistance * uFogDensity;
  float fog = haze / (1.0 + haze);  // grows like 1 - exp(-haze) near the viewer, then levels off
#ifdef TRANSPARENT
  colour *= 1.0 - fog;
#else
  colour = mix(colour, uFogColor, fog);
#endif
#ifdef TRANSPARENT
  // Added to a display-encoded frame: near mid grey, display values grow about as fast as
  // linear ones, so the added light goes in unencoded.
  fragColor = vec4(min(colour, vec3(1.0)), 1.0);
#else
  fragColor = vec4(toDisplay(colour), 1.0);
#endif
}
)";

// Pushes each vertex outwards on screen by a fixed width. The shift is multiplied by w so that the
// later perspective divide cancels it, keeping the line equally wide near and far. Clip space is 2
// units across, so 2 pixels in a frame 800 wide are 0.005 in uPixel.x. A vertex whose normal
// points straight along the view has no direction on screen, and one whose probe point lies behind
// the camera has a meaningless one; both stay where they are.
const char* const kOutlineVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uViewProj;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec2 uPixel;  // the outline's width in clip units per w, across and up
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec4 clip = uViewProj * world;
  // Which way the normal runs on screen: from the point to one a little along it.
  vec4 ahead = uViewProj * vec4(world.xyz + normalize(uNormalMatrix * aNormal) * 0.01, 1.0);
  vec2 d = ahead.xy / ahead.w - clip.xy / clip.w;
  float l = length(d);
  if (l > 1e-6 && ahead.w > 0.0) clip.xy += d / l * uPixel * clip.w;
  gl_Position = clip;
}
)";

const char* const kOutlineFragment = R"(
uniform vec3 uColour;
out vec4 fragColor;
void main() { fragColor = vec4(uColour, 1.0); }
)";

// Takes one combined matrix, as only the position in the light's view matters; normals are not
// read.
const char* const kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uLightMvp;
void main() { gl_Position = uLightMvp * vec4(aPos, 1.0); }
)";

// The shadow look-ups compare depth, which the rasteriser writes by itself; the colour carries no
// information.
const char* const kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Vertices 0, 1 and 2 land on (-1, -1), (3, -1) and (-1, 3), a triangle whose visible part is
// exactly the screen. The texture coordinates run from 0 to 2 over it and so from 0 to 1 on
// screen. No attributes are read, so the draw call needs three vertices and a bound vertex array
// but no buffer.
const char* const kUpscaleVertex = R"(
out vec2 vUv;
void main() {
  // One triangle covering the screen, from the vertex number alone.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vUv = p * 0.5 + 0.5;
  gl_Position = vec4(p, 0.0, 1.0);
}
)";

// Copies the colour without encoding it, since the scene's passes have already written display
// values.
const char* const kUpscaleFragment = R"(
in vec2 vUv;
uniform sampler2D uScene;
out vec4 fragColor;
void main() {
  fragColor = texture(uScene, vUv);
}
)";

// Carries each screen corner back to the far plane in world space, from which the fragment shader
// takes the view direction. With z equal to w the sky gets depth 1, the farthest there is, so
// nearer shapes hide it; against a depth buffer cleared to 1 the test must let equal depths pass.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec3 vFar;
void main() {
  // One triangle covering the screen, from the vertex number alone.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = uInverseViewProj * vec4(p, 1.0, 1.0);
  vFar = far.xyz / far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Works in display colours throughout and applies no tone curve, so the uniforms must come already
// encoded. The square root makes the sky turn quickly above the horizon: at a height of 0.25 it is
// already halfway to the zenith colour. Three squarings give the 8th power, one more the 16th; its
// square is the 32nd, and three further squarings reach the 256th.
const char* const kSkyFragment = R"(
in vec3 vFar;
uniform vec3 uCameraPos;
uniform vec3 uZenith;   // display colours
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uToLight;
out vec4 fragColor;
void main() {
  vec3 dir = normalize(vFar - uCameraPos);
  float up = dir.y;
  vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(up, 0.0, 1.0)));
  sky = mix(uBelow, sky, smoothstep(-0.05, 0.01, up));  // SkyPass::kBelowHorizon
  // A soft glow around the key light.
  // Powers by repeated squaring: cos^16 for the wide glow, cos^256 for the disc.
  float p = max(dot(dir, uToLight), 0.0);
  p *= p;
  p *= p;
  p *= p;
  float p16 = p * p;
  float p256 = p16 * p16;
  p256 *= p256;
  p256 *= p256;
  p256 *= p256;
  sky += vec3(1.0, 0.95, 0.85) * (p256 * 0.8 + p16 * 0.12);
  fragColor = vec4(min(sky, vec3(1.0)), 1.0);
}
)";

// Positions arrive in world space, each sprite corner already in its place, so there is no model
// matrix.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec3 aCorner;  // sprite coordinates -1..1, and how much the sprite glows
uniform mat4 uViewProj;
out vec4 vColor;
out vec3 vCorner;
void main() {
  vColor = aColor;
  vCorner = aCorner;
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// Opacity falls from 1 in the middle to 0.375 at a squared radius of 0.5 and to 0 at 1, so the
// quad's corners do not show. A glow of 1 writes alpha 0 and only adds light, while a glow of 0
// covers by its full opacity. This needs a blend of one and one minus source alpha; multiplying by
// source alpha again would darken the smoke and lose the sparks.
const char* const kParticleFragment = R"(
in vec4 vColor;
in vec3 vCorner;
out vec4 fragColor;
void main() {
  // A round sprite, dense in the middle and fading to nothing at its edge.
  float r2 = dot(vCorner.xy, vCorner.xy);
  float alpha = vColor.a * clamp(1.0 - r2, 0.0, 1.0) * (1.0 - 0.5 * r2);
  // Premultiplied: glowing sprites (sparks, flames) add light, smoke covers.
  fragColor = vec4(vColor.rgb * alpha, alpha * (1.0 - vCorner.z));
}
)";

// For a window 800 by 600 a scale of 2/800 and an offset of -1 take x = 400 to 0, the middle. The
// y scale is negative with an offset of 1, because window rows count downwards and clip space
// upwards.
const char* const kOverlayVertex = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec4 uToClip;  // scale and offset from window pixels (y down) to clip space
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos * uToClip.xy + uToClip.zw, 0.0, 1.0);
}
)";

// A white texel leaves the vertex colour as it is, so plain shapes and textured ones can share
// this program.
const char* const kOverlayFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

// Reads the texel with the same coordinates as the pixel being drawn, counted from the bottom
// left, with no filtering. The picture must cover the area drawn, as texelFetch does not wrap or
// clamp. The vertex shader's outputs go unread, which GLSL permits.
const char* const kOverlayPictureFragment = R"(
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
  fragColor = texelFetch(uPicture, ivec2(gl_FragCoord.xy), 0);
}
)";

}  // namespace cm::frontend::shaders

namespace cm::frontend {

// Every program the renderer can build, beside the texts: the passes make
// theirs from this list by name and the GLSL check compiles each entry, so a
// shader written above draws nothing until it has its line here.
const std::vector<ShaderVariant>& shaderVariants() {
  // Built once, on the first call, and never changed afterwards, so references handed out by
  // shaderVariant() stay valid.
  static const std::vector<ShaderVariant> list = [] {
    std::vector<ShaderVariant> v;
    // Name and defines come from the same settings, so a pass that builds the name from its
    // settings gets the program compiled for them.
    for (const SurfaceVariant& s : allSurfaceVariants())
      v.push_back({surfaceVariantName(s), shaders::kSurfaceVertex, shaders::kSurfaceFragment, surfaceDefines(s)});
    v.push_back({"outline", shaders::kOutlineVertex, shaders::kOutlineFragment, {}});
    v.push_back({"shadow", shaders::kShadowVertex, shaders::kShadowFragment, {}});
    v.push_back({"sky", shaders::kSkyVertex, shaders::kSkyFragment, {}});
    v.push_back({"upscale", shaders::kUpscaleVertex, shaders::kUpscaleFragment, {}});
    v.push_back({"particles", shaders::kParticleVertex, shaders::kParticleFragment, {}});
    v.push_back({"overlay", shaders::kOverlayVertex, shaders::kOverlayFragment, {}});
    v.push_back({"overlay_picture", shaders::kOverlayVertex, shaders::kOverlayPictureFragment, {}});
    return v;
  }();
  return list;
}

}  // namespace cm::frontend
