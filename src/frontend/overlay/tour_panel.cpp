/*
 * Draws guided tours over the scene in immediate mode, refilling two lists on the way: windows_,
 * which covers() searches for hits, and reported_, which tells what was drawn and where. draw()
 * chooses between two modes: a playing session gets the step panel alone, otherwise the Learn
 * button appears and, once toggled open, the list of tours. Picking a tour starts session_, so a
 * later draw() shows the step panel instead. That panel's buttons only ask the session to move;
 * what it shows is read from the session's player. Its height in one frame places it in the next.
 */
#include "frontend/overlay/tour_panel.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cmath>

#include "engine/inspector/picking.h"
#include "frontend/overlay/free_view.h"
#include "platform/part_bounds.h"
#include "frontend/overlay/ui_fonts.h"

namespace cm::frontend {

namespace {

constexpr float kFinger = 44;  // px: the smallest a button a finger must hit may be

// The screen box of the framed parts' bounds (pixels from the top-left
// corner); w < 0 when the step frames none or none is in front of the camera.
UiRect framedBox(Engine& engine, const TourStep& step, float width, float height) {
  std::vector<PartBox> boxes;
  // A name the scene does not have adds no boxes, so the box covers whichever parts were found.
  for (const std::string& name : step.frame)
    if (Ref<SceneObject> part = engine.find(name)) {
      const std::vector<PartBox> own = boxesOfPart(*part);
      boxes.insert(boxes.end(), own.begin(), own.end());
    }
  return onScreen(engine.scene(), cornersOf(boxes), width, height).value_or(UiRect{0, 0, -1, 0});
}

// The free band between what the overlay drew in the top and bottom parts of the screen.
void freeBand(const std::vector<UiRect>& taken, const UiMetrics& m, float& top, float& bottom) {
  // On a 1280 × 720 screen the band starts as 44 to 706. A rectangle ending at 144 moves the top
  // to 154, and one starting at 500 moves the bottom to 490. One that straddles the 40% line (288)
  // moves neither.
  top = m.topMargin + m.margin;
  bottom = m.height - m.margin;
  for (const UiRect& r : taken) {
    if (r.y + r.h < m.height * 0.4f) top = std::max(top, r.y + r.h + m.gap);
    if (r.y > m.height * 0.4f) bottom = std::min(bottom, r.y - m.gap);
  }
  // A crowded screen still leaves two cells of height: the bottom goes back down over what pushed
  // it up, but not past the margin.
  if (bottom - top < m.cell * 2) bottom = std::min(m.height - m.margin, top + m.cell * 2);
}

}  // namespace

float tourPanelTop(float top, float bottom, float h, const UiRect& framed) {
  // The band's top or its bottom: the first that leaves the framed parts
  // uncovered, else the one that covers the least of them.
  const float candidates[] = {top, std::max(top, bottom - h)};
  float best = top, bestCover = -1;
  for (float y : candidates) {
    // Only vertical overlap counts. With a band of 154 to 490, h = 200 and parts from 200 to 350,
    // the top covers 150 and the bottom position (290) covers 60, so 290 wins. On a tie the top
    // stays, since only a smaller cover replaces it.
    const float cover =
        framed.w < 0 ? 0 : std::max(0.0f, std::min(y + h, framed.y + framed.h) - std::max(y, framed.y));
    if (bestCover < 0 || cover < bestCover) best = y, bestCover = cover;
    if (cover == 0) break;
  }
  return best;
}

TourPanel::TourPanel(Engine& engine, Inspector& inspector, std::string toursFolder)
    : engine_(engine), session_(engine, inspector) {
  std::vector<std::string> problems;
  // The folder is listed once, here; a tour that cannot be listed costs a warning and the others
  // stay on offer.
  tours_ = listTours(toursFolder, problems);
  for (const std::string& p : problems) engine_.log().warning("tour left out: " + p);
}

bool TourPanel::button(const char* label, float width, float height, bool enabled) {
  if (!enabled) ImGui::BeginDisabled();
  const bool pressed = ImGui::Button(label, ImVec2(width, height));
  // ImGui's item rectangle is that of the last item submitted, so it has to be read before
  // anything else is drawn.
  const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
  // Every button is reported, pressed or not; 0 marks a disabled one, and -1 means it has no state
  // to tell.
  reported_.push_back({label, "button", UiRect{a.x, a.y, b.x - a.x, b.y - a.y}, enabled ? -1 : 0});
  if (!enabled) ImGui::EndDisabled();
  return pressed && enabled;
}

void TourPanel::draw(const std::vector<UiRect>& taken) {
  // Cleared before any early return, so a frame that draws nothing leaves covers() false
  // everywhere.
  reported_.clear();
  windows_.clear();
  const ImGuiIO& io = ImGui::GetIO();
  const UiMetrics m = UiMetrics::of(io.DisplaySize.x, io.DisplaySize.y);
  if (session_.playing()) {
    drawPlaying(taken, m);
    return;
  }
  // The menu keeps its Learn button even with no tour to offer; any other scene needs at least one
  // of its own.
  if (TourSession::offeredOn(engine_, tours_).empty() && engine_.scene().name() != "menu") return;
  drawLearn(taken, m);
  if (listOpen_) drawList(m);
}

void TourPanel::drawLearn(const std::vector<UiRect>& taken, const UiMetrics& m) {
  float top, bottom;
  freeBand(taken, m, top, bottom);
  // Drawn as the scene's own pads are: dark, rounded, with a light rim.
  ImGui::SetNextWindowPos(ImVec2(m.margin, top), ImGuiCond_Always);
  // Zero padding lets the window shrink to its button. The three style variables and four colours
  // pushed here must match the counts popped after End().
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 10 * m.scale);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 2 * m.scale);
  ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(22, 26, 32, 190));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, IM_COL32(38, 64, 100, 215));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, IM_COL32(70, 110, 160, 225));
  ImGui::PushStyleColor(ImGuiCol_Border, IM_COL32(150, 160, 175, 200));
  ImGui::Begin("Learn", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                   ImGuiWindowFlags_NoBackground);
  ImGui::SetWindowFontScale(m.textScale);
  // draw() reads listOpen_ straight after this, so the list opens or closes in the same frame as
  // the press.
  if (button("Learn", m.cell * 1.6f, m.cell)) listOpen_ = !listOpen_;
  // The window is the button's own size: the button alone is reported.
  const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  windows_.push_back(UiRect{p.x, p.y, s.x, s.y});
  ImGui::End();
  ImGui::PopStyleColor(4);
  ImGui::PopStyleVar(3);
}

void TourPanel::drawList(const UiMetrics& m) {
  const std::vector<TourListing> offered =
      engine_.scene().name() == "menu" ? tours_ : TourSession::offeredOn(engine_, tours_);
  // A height of 0 in the size below lets ImGui fit the window to its rows; only the width is held
  // inside the margins.
  const float w = std::min(m.width - 2 * m.margin, 520 * m.textScale);
  ImGui::SetNextWindowPos(ImVec2(m.width / 2, m.height / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(w, 0), ImGuiCond_Always);
  ImGui::Begin("Tours", nullptr,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove);
  ImGui::SetWindowFontScale(m.textScale);
  const float rowWidth = ImGui::GetContentRegionAvail().x;
  for (const TourListing& t : offered) {
    if (button(t.title.c_str(), rowWidth, m.cell)) {
      // The list closes whether or not the tour starts. After a failure error_ is kept, so
      // reopening the list shows the reason until a start succeeds.
      listOpen_ = false;
      if (!session_.start(t.path, error_))
        engine_.log().error("the tour could not start: " + error_);
      else
        error_.clear();
    }
  }
  if (!error_.empty()) ImGui::TextWrapped("%s", error_.c_str());
  if (button("Close", rowWidth, m.cell)) listOpen_ = false;
  const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  reported_.push_back({"Tours", "window", UiRect{p.x, p.y, s.x, s.y}});
  windows_.push_back(reported_.back().rect);
  ImGui::End();
}

void TourPanel::drawPlaying(const std::vector<UiRect>& taken, const UiMetrics& m) {
  // Dereferenced unchecked: draw() comes here only while the session is playing.
  const TourPlayer& player = *session_.player();
  const TourStep& step = player.step();
  float top, bottom;
  freeBand(taken, m, top, bottom);
  const float w = std::min(m.width - 2 * m.margin, 640 * m.textScale);
  // Last frame's height places this frame's panel; the first frame guesses.
  const float h = lastHeight_ > 0 ? lastHeight_ : m.cell * 3;
  const UiRect framed = framedBox(engine_, step, m.width, m.height);
  const float y = tourPanelTop(top, bottom, h, framed);
  // Reported only, not added to windows_: the framed parts are not a window, so covers() ignores
  // them.
  if (framed.w >= 0) reported_.push_back({"framed parts", "tour-frame", framed});
  ImGui::SetNextWindowPos(ImVec2((m.width - w) / 2, y), ImGuiCond_Always);
  ImGui::SetNextWindowSize(ImVec2(w, 0), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.85f);
  // No title bar: the tour's title rides on its progress mark, so the panel
  // stays short enough to sit beside the parts in a phone's free band.
  ImGui::Begin("###tour", nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove);
  ImGui::SetWindowFontScale(m.textScale);
  const size_t count = player.tour().steps.size();
  // The index counts from 0 and the display from 1: index 2 of 5 steps reads "3/5" and fills the
  // bar to 0.6.
  const std::string progress =
      player.tour().title + "  " + std::to_string(player.index() + 1) + "/" + std::to_string(count);
  ImGui::PushStyleColor(ImGuiCol_PlotHistogram, IM_COL32(60, 200, 110, 200));
  ImGui::ProgressBar(static_cast<float>(player.index() + 1) / static_cast<float>(count), ImVec2(-1, 0),
                     progress.c_str());
  ImGui::PopStyleColor();
  ImGui::TextWrapped("%s", step.caption.c_str());
  // Once the step's goal is reached both lines go, and Next is enabled below.
  if (!player.reached()) {
    if (step.playerActs)
      ImGui::TextColored(ImVec4(1, 0.8f, 0.3f, 1), "\xC2\xBB %s", step.prompt.c_str());
    else
      ImGui::TextDisabled("Waiting for %s", player.waitingFor().c_str());
  }
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  // Three equal buttons share the row with two gaps: 400 px with gaps of 8 gives 128 each.
  const float bw = (ImGui::GetContentRegionAvail().x - 2 * gap) / 3;
  // Taken before the buttons, since Back may change the player's index while this frame is still
  // being drawn.
  const bool last = player.index() + 1 == count;
  const float bh = std::max(kFinger, m.cell * 0.85f);
  if (button("Back", bw, bh, player.index() > 0)) session_.back();
  ImGui::SameLine();
  // Finish is the same next() call under another label. Nothing below this line reads player or
  // step, so the session may end here or in leave().
  if (button(last ? "Finish" : "Next", bw, bh, player.reached())) session_.next();
  ImGui::SameLine();
  if (button("Leave", bw, bh)) session_.leave();
  const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  // Kept from step to step and from tour to tour, so a caption of another length is placed by the
  // old height for one frame.
  lastHeight_ = s.y;
  reported_.push_back({"tour", "window", UiRect{p.x, p.y, s.x, s.y}});
  windows_.push_back(reported_.back().rect);
  ImGui::End();
}

bool TourPanel::covers(float x, float y) const {
  return std::any_of(windows_.begin(), windows_.end(), [&](const UiRect& r) { return r.contains(x, y); });
}

Color TourPanel::tintFor(const SceneObject& object) const {
  // An object matches as a lit part itself or through the part that owns it, so the pieces of a
  // lit part take the tint too.
  if (const TourPlayer* p = session_.player())
    for (const Ref<SceneObject>& lit : p->lit())
      if (lit.tryGet() == &object || lit.tryGet() == owningPart(object)) return kLitTint;
  return Color{0, 0, 0, 0};
}

}  // namespace cm::frontend
