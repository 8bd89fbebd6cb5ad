// Saves the current GL framebuffer as a PNG (read before the buffers swap).
#pragma once

#include <string>
#include <vector>

namespace cm::frontend {

// The framebuffer's pixels, RGBA, rows from the top.
std::vector<unsigned char> readFramebuffer(int width, int height);
// Encodes the frame in memory and writes it through a temporary file and a
// rename (files::writeAtomic), so that a full disk leaves the old picture
// whole; false with the reason in `error`.
bool writeScreenshot(const std::string& path, int width, int height, std::string& error);

}  // namespace cm::frontend
