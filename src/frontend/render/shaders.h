// Shader sources, written once for GLSL 3.30 core and GLSL ES 3.00:
// ShaderProgram puts the version line, precision statements and defines in
// front. Defines: SHADOW_TAPS (0 none, 1 one filtered tap, 4 four) and
// TRANSPARENT (the glass variant of the surface shader).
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
// Camera-facing soft sprites for particles.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
// The overlay's 2D draw lists: window pixels, a texture (the font atlas) times the vertex colour.
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;
// The overlay's kept picture (premultiplied colour) pixel for pixel, over the rectangles drawn.
extern const char* const kOverlayPictureFragment;

}  // namespace cm::frontend::shaders
