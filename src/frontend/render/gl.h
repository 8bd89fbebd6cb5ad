// The one place the front end takes its OpenGL declarations from. Built for
// GL 3.3 core, libepoxy loads the functions; built with CARMECH_GLES3 (the
// browser's WebGL 2), the GLES 3.0 header declares them. Only calls that
// exist in both are used.
#pragma once

#ifdef CARMECH_GLES3
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
