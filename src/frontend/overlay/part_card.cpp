#include "frontend/overlay/part_card.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cfloat>

#include "engine/inspector/picking.h"
#include "engine/inspector/power_path.h"
#include "platform/part_info.h"

namespace cm::frontend {
namespace {

// Logical pixels: on a screen whose shorter side is below this (a phone) the inspector opens folded.
constexpr float kShortScreen = 500;
constexpr const char* kHint = "Tap a part to inspect it";

using Verdict = TapGesture::Verdict;

constexpr long kMousePointer = -1;

// The held press again, as a new press where its pointer now is.
InputEvent replay(const InputEvent& held) {
  InputEvent e = held;
  e.kind = held.kind == InputEvent::Kind::FingerDown || held.kind == InputEvent::Kind::FingerMove
               ? InputEvent::Kind::FingerDown
               : InputEvent::Kind::MouseDown;
  e.button = InputEvent::Button::Left;
  e.replayed = true;
  return e;
}

// The inspector's windows at the size of the overlay's controls: text as
// large as the controls' captions and every frame (the folded title bar, the
// toggle's box, the card's buttons) a finger tall, never below kFingerSize.
struct FingerStyle {
  explicit FingerStyle(int width, int height) {
    const UiMetrics m = UiMetrics::of(static_cast<float>(width), static_cast<float>(height));
    fontScale = std::max(0.85f, m.textScale);
    const float font = ImGui::GetFontSize() * fontScale;
    frame = std::max(kFingerSize, 0.78f * m.cell);
    const float pad = std::max(3.0f, (frame - font) / 2);
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(pad, pad));
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(m.gap, m.gap * 0.6f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(m.gap, m.gap));
  }
  ~FingerStyle() { ImGui::PopStyleVar(3); }
  FingerStyle(const FingerStyle&) = delete;
  FingerStyle& operator=(const FingerStyle&) = delete;
  float fontScale = 1;
  float frame = kFingerSize;
};

bool sceneHasParts(Engine& engine) {
  for (const auto& o : engine.scene().objects())
    if (o->alive() && o->activeInHierarchy() && o->findComponent<PartInfo>()) return true;
  return false;
}

}  // namespace

bool PartCardOverlay::covers(float x, float y) const {
  for (const ReportedRect& w : windows_)
    if (w.rect.contains(x, y)) return true;
  return false;
}

void PartCardOverlay::keepWindowRect(const std::string& label) {
  const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
  windows_.push_back({label, "window", UiRect{p.x, p.y, s.x, s.y}});
}

void PartCardOverlay::keepItemRect(const std::string& label, const std::string& kind, int on) {
  const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
  windows_.push_back({label, kind, UiRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, on});
}

float PartCardOverlay::inspectorLeft(int width) const {
  return windows_.empty() ? static_cast<float>(width) / 2 : windows_.front().rect.x;
}

bool PartCardOverlay::pressed(Verdict v, const InputEvent& e, std::vector<InputEvent>& replays) {
  if (v == Verdict::Hold) held_ = e;
  if (v == Verdict::ReplayHeld) replays.push_back(replay(held_));
  return v == Verdict::Hold;
}

bool PartCardOverlay::holdBack(const InputEvent& e, bool overControls, std::vector<InputEvent>& replays) {
  using Kind = InputEvent::Kind;
  switch (e.kind) {
    case Kind::MouseDown:
    case Kind::MouseUp:
      // Fingers are the scene's touch input; the mouse the platform makes of
      // them is for the controls (ImGui reads the pointer itself), so a finger never drags twice.
      if (e.fromFinger) return true;
      if (e.replayed || e.button != InputEvent::Button::Left) return false;
      if (e.kind == Kind::MouseUp) return gesture_.release(kMousePointer, e.seconds) != Verdict::Pass;
      return pressed(gesture_.press(kMousePointer, e.x, e.y, e.seconds, overControls || covers(e.x, e.y)), e,
                     replays);
    case Kind::MouseMove: {
      // Moving the pointer turns nothing by itself; only a held button does.
      if (e.fromFinger) return false;
      const Verdict v = gesture_.move(kMousePointer, e.x, e.y);
      if (v == Verdict::Replay) replays.push_back(replay(e));
      if (v == Verdict::Hold) {
        held_.x = e.x;
        held_.y = e.y;
      }
      return false;
    }
    case Kind::FingerDown:
      if (e.replayed) return false;
      // A finger on the card's own windows is theirs: ImGui knows where the
      // last pointer was, not where a new finger lands.
      return pressed(gesture_.press(static_cast<long>(e.finger), e.x, e.y, e.seconds,
                                    overControls || covers(e.x, e.y)),
                     e, replays);
    case Kind::FingerMove: {
      const Verdict v = gesture_.move(static_cast<long>(e.finger), e.x, e.y);
      if (v == Verdict::Replay) replays.push_back(replay(e));
      if (v == Verdict::Hold) {
        held_.x = e.x;
        held_.y = e.y;
      }
      return v != Verdict::Pass;
    }
    case Kind::FingerUp:
      return gesture_.release(static_cast<long>(e.finger), e.seconds) != Verdict::Pass;
    default: return false;
  }
}

void PartCardOverlay::claimPresses(std::vector<Pointer>& pointers) const {
  if (!ImGui::GetIO().WantCaptureMouse) return;
  for (Pointer& p : pointers)
    if (p.pressed) p.claimed = true;
}

void PartCardOverlay::update() {
  inspector_.update();
  lit_.clear();
  if (inspector_.showPowerPath)
    for (const Ref<SceneObject>& part : powerPath(engine_.scene())) lit_.insert(part.tryGet());
}

Color PartCardOverlay::tintFor(const SceneObject& object) const {
  const SceneObject* part = owningPart(object);
  if (!part) return {0, 0, 0, 0};
  if (part == inspector_.picked().tryGet()) return kPickedTint;
  return lit_.count(part) ? kPowerTint : Color{0, 0, 0, 0};
}

void PartCardOverlay::draw(int width, int height, float top) {
  if (!pendingTap_) pendingTap_ = gesture_.takeTap();
  if (pendingTap_ && !covers(pendingTap_->x, pendingTap_->y))
    inspector_.tap(pendingTap_->x, pendingTap_->y, width, height);
  pendingTap_.reset();
  windows_.clear();
  if (!sceneHasParts(engine_)) return;

  const ImGuiIO& io = ImGui::GetIO();
  const FingerStyle style(width, height);
  ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x - 10, top), ImGuiCond_Always, ImVec2(1, 0));
  // On a phone, either way up, it opens folded: on its side it would reach the
  // controls below it, upright it would cover the car between the top
  // controls and the instruments.
  ImGui::SetNextWindowCollapsed(static_cast<float>(std::min(width, height)) < kShortScreen, ImGuiCond_Once);
  // One width whether a card is open or not (its hint goes then), so that the
  // free 3D view beside it, which the cameras frame, stays put.
  const ImGuiStyle& st = ImGui::GetStyle();
  const float inspectorWidth =
      ImGui::CalcTextSize(kHint).x * style.fontScale + 2 * st.WindowPadding.x + 2 * st.WindowBorderSize;
  ImGui::SetNextWindowSizeConstraints(ImVec2(inspectorWidth, 0), ImVec2(inspectorWidth, FLT_MAX));
  ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
  ImGui::SetWindowFontScale(style.fontScale);
  ImGui::Checkbox("Power path", &inspector_.showPowerPath);
  const ImVec2 boxMin = ImGui::GetItemRectMin(), boxMax = ImGui::GetItemRectMax();
  const bool folded = ImGui::IsWindowCollapsed();
  const PartCard* card = inspector_.card();
  if (!card) ImGui::TextDisabled("%s", kHint);
  keepWindowRect("Inspector");
  if (!folded)
    windows_.push_back({"Power path", "toggle",
                        UiRect{boxMin.x, boxMin.y, boxMax.x - boxMin.x, boxMax.y - boxMin.y},
                        inspector_.showPowerPath ? 1 : 0});
  const ImVec2 below(ImGui::GetWindowPos().x + ImGui::GetWindowSize().x,
                     ImGui::GetWindowPos().y + ImGui::GetWindowSize().y + 8);
  ImGui::End();
  if (!card) return;

  bool open = true;
  ImGui::SetNextWindowPos(below, ImGuiCond_Always, ImVec2(1, 0));
  ImGui::SetNextWindowSize(ImVec2(std::min(400.0f, static_cast<float>(width) - 20), 0), ImGuiCond_Always);
  // The part's title heads the window; the id after ### keeps it one window for every part.
  ImGui::Begin((card->title + "###part card").c_str(), &open,
               ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoResize);
  ImGui::SetWindowFontScale(style.fontScale);
  ImGui::TextWrapped("%s", card->explanation.c_str());
  if (!card->lines.empty()) ImGui::Separator();
  for (const std::string& line : card->lines) ImGui::TextUnformatted(line.c_str());
  if (inspector_.showPowerPath)
    ImGui::TextColored(card->powered ? ImVec4(1, 0.75f, 0.2f, 1) : ImVec4(0.6f, 0.6f, 0.6f, 1), "%s",
                       card->powered ? "Carries the engine's torque now" : "Carries no engine torque now");
  // Finger-sized, side by side across the card: Focus sends the camera to
  // frame the part (the mechanic's camera, reached round the camera cycle).
  const float half = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) / 2;
  const ImVec2 button(half, std::max(style.frame, ImGui::GetFrameHeight() * 1.3f));
  if (ImGui::Button("Focus", button)) inspector_.focus();
  keepItemRect("Focus", "card button");
  ImGui::SameLine();
  if (ImGui::Button("Close", button)) open = false;
  const ImVec2 closeMin = ImGui::GetItemRectMin(), closeMax = ImGui::GetItemRectMax();
  keepWindowRect(card->title);
  windows_.push_back(
      {"Close", "close", UiRect{closeMin.x, closeMin.y, closeMax.x - closeMin.x, closeMax.y - closeMin.y}});
  ImGui::End();
  if (!open) inspector_.close();
}

}  // namespace cm::frontend
