// Shader sources, written once for GLSL 3.30 core and GLSL ES 3.00:
// ShaderProgram puts the version line, precision statements and defines in
// front. Surface defines: SHADOW_TAPS (0 none, 1 one filtered tap, 4 four),
// TRANSPARENT (glass), PATTERN (a ground pattern), TINT (a picked part's or
// lit path's tint) and FLOW (0 none, 1 pulses along an axis, 2 round it; in
// the tint's colour, so only with TINT).
#pragma once

namespace cm::frontend::shaders {

// Lit surfaces: per-pixel key light with specular highlights, hemisphere
// ambient from sky and ground, an environment reflection for metals, the
// key light's shadow map, surface patterns, distance fog and display encoding.
extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
// A part's far sides pushed outwards on screen along their normals by uPixel, in one flat colour.
extern const char* const kOutlineVertex;
extern const char* const kOutlineFragment;
// Depth only, from the key light.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
// A full-screen triangle at the far plane: the sky gradient where nothing was drawn.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
// The scene's smaller frame spread over the window, filtered: one full-screen triangle.
extern const char* const kUpscaleVertex;
extern const char* const kUpscaleFragment;
// Camera-facing soft sprites for particles.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The overlay's 2D draw lists: window pixels, a texture (the font atlas) times the vertex colour.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
// The overlay's kept picture (premultiplied colour) pixel for pixel, over the rectangles drawn.
extern const char* const kOverlayPictureFragment;

}  // namespace cm::frontend::shaders
