// Saves the current GL framebuffer as a PNG (read before the buffers swap).
#pragma once

#include <string>
#include <vector>

namespace cm::frontend {

// The framebuffer's pixels, RGBA, rows from the top.
std::vector<unsigned char> readFramebuffer(int width, int height);
bool writeScreenshot(const std::string& path, int width, int height);

}  // namespace cm::frontend
