/* Debian's libstb ships the compiled implementation for the host only. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
