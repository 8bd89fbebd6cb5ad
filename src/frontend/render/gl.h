// The one place the front end takes its OpenGL declarations from. Natively
// libepoxy loads the desktop GL 3.3 core functions; the browser build gets
// WebGL 2 through the GLES 3.0 header. Only calls that exist in both are used.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
