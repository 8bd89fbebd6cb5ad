#include "frontend/overlay/ui_fonts.h"

#include <filesystem>

namespace cm::frontend {
namespace {

UiFonts fonts;

// Latin-1 (ImGui's default) and the punctuation the texts use beyond it: the
// ellipsis of "Cranking…", dashes and quotes, the minus and ≤ ≥; a glyph
// outside these would draw as "?".
constexpr ImWchar kGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2212, 0x2212, 0x2264, 0x2265, 0};

ImFont* load(const char* path, float size) {
  ImGuiIO& io = ImGui::GetIO();
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return io.Fonts->AddFontFromFileTTF(path, size, nullptr, kGlyphs);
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
