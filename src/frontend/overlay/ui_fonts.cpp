#include "frontend/overlay/ui_fonts.h"

#include <filesystem>

namespace cm::frontend {
namespace {

UiFonts fonts;

ImFont* load(const char* path, float size) {
  ImGuiIO& io = ImGui::GetIO();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return io.Fonts->AddFontFromFileTTF(path, size);
  ImFontConfig config;
  config.SizePixels = 13;
  return io.Fonts->AddFontDefault(&config);
}

}  // namespace

void loadUiFonts() {
  fonts.text = load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", UiFonts::kTextSize);
  fonts.bold = load("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", UiFonts::kBoldSize);
}

const UiFonts& uiFonts() {
  return fonts;
}

}  // namespace cm::frontend
