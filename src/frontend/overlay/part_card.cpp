#include "frontend/overlay/part_card.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>

#include "engine/inspector/picking.h"
#include "engine/inspector/power_path.h"
#include "frontend/overlay/card_place.h"
#include "frontend/overlay/free_view.h"
#include "platform/part_bounds.h"
#include "platform/part_info.h"

namespace cm::frontend {
namespace {

// Logical pixels: on a screen whose shorter side is below this (a phone) the inspector opens folded.
constexpr float kShortScreen = 500;
constexpr const char* kHint = "Tap a part to inspect it";
// A name's box: as tall as a finger is wide, the title padded on both sides; boxes this far apart.
constexpr float kNameHeight = 44, kNamePadding = 10, kNameSpacing = 6;

// Names go to the engine's side of the path first, then along it, then the rest.
int nameRank(PartInfo::PowerStage stage) {
  return stage == PartInfo::PowerStage::None ? 5 : static_cast<int>(stage);
}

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

std::vector<ReportedRect> PartCardOverlay::reported() const {
  std::vector<ReportedRect> all = windows_;
  if (picked_) all.push_back(*picked_);
  return all;
}

bool PartCardOverlay::covers(float x, float y) const {
  // A name callout is no window: a tap on it picks its part.
  for (const ReportedRect& w : windows_)
    if (w.kind != "callout" && w.rect.contains(x, y)) return true;
  return false;
}

void PartCardOverlay::placeNames(int width, int height, const std::vector<UiRect>& occupied) {
  names_.clear();
  if (!showNames) return;
  const Scene& scene = engine_.scene();
  const View view = viewOf(scene);
  struct Wanted {
    CalloutWanted callout;
    Ref<SceneObject> part;
    int rank;
  };
  std::vector<Wanted> wanted;
  std::set<std::string> titles;
  for (const auto& o : scene.objects()) {
    if (!o->alive() || !o->activeInHierarchy()) continue;
    const PartInfo* info = o->findComponent<PartInfo>();
    if (!info || !info->enabled() || info->title.empty() || titles.count(info->title)) continue;
    const std::optional<ScreenPoint> at = screenPoint(view, o->node().position(), width, height);
    // Only parts in sight: the ray to the point meets a part, not a body or a wall first.
    if (!at || !pickPart(scene, screenRay(view, at->x, at->y, width, height))) continue;
    titles.insert(info->title);
    const float w = ImGui::CalcTextSize(info->title.c_str()).x + 2 * kNamePadding;
    wanted.push_back(
        {{info->title, at->x, at->y, w, std::max(kNameHeight, ImGui::GetFontSize() + 2 * kNamePadding)},
         Ref<SceneObject>(*o),
         nameRank(info->power)});
  }
  std::stable_sort(wanted.begin(), wanted.end(),
                   [](const Wanted& a, const Wanted& b) { return a.rank < b.rank; });
  std::vector<CalloutWanted> order;
  for (const Wanted& w : wanted) order.push_back(w.callout);
  std::vector<UiRect> blocked = occupied;
  for (const ReportedRect& r : windows_) blocked.push_back(r.rect);
  const UiRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  // About one name per 60 000 square pixels (five on a phone), never more than a dozen.
  const size_t most = static_cast<size_t>(std::clamp(screen.w * screen.h / 60000, 4.0f, 12.0f));
  for (const Callout& c : placeCallouts(order, screen, blocked, kNameSpacing, most))
    for (const Wanted& w : wanted)
      if (w.callout.title == c.title) names_.push_back({c, w.part});
  for (const PlacedName& n : names_) windows_.push_back({n.callout.title, "callout", n.callout.box});
}

void PartCardOverlay::drawNames() const {
  ImDrawList* list = ImGui::GetForegroundDrawList();
  for (const PlacedName& n : names_) {
    const Callout& c = n.callout;
    const UiRect& b = c.box;
    const bool lit = n.part && lit_.count(n.part.tryGet());
    const ImU32 ink = lit ? IM_COL32(255, 190, 60, 255) : IM_COL32(240, 240, 240, 255);
    // The leader line meets the box at its nearest point to the part.
    const ImVec2 end(std::clamp(c.x, b.x, b.right()), std::clamp(c.y, b.y, b.bottom()));
    list->AddLine(ImVec2(c.x, c.y), end, IM_COL32(0, 0, 0, 200), 3.5f);
    list->AddLine(ImVec2(c.x, c.y), end, ink, 1.5f);
    list->AddCircleFilled(ImVec2(c.x, c.y), 4, ink);
    list->AddRectFilled(ImVec2(b.x, b.y), ImVec2(b.right(), b.bottom()), IM_COL32(16, 18, 22, 215), 8);
    list->AddRect(ImVec2(b.x, b.y), ImVec2(b.right(), b.bottom()), ink, 8, 0, 1.5f);
    const float textY = b.y + (b.h - ImGui::GetFontSize()) / 2;
    list->AddText(ImVec2(b.x + kNamePadding, textY), ink, c.title.c_str());
  }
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

UiRect PartCardOverlay::inspectorRect() const {
  return windows_.empty() ? UiRect{} : windows_.front().rect;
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
      return pressed(
          gesture_.press(static_cast<long>(e.finger), e.x, e.y, e.seconds, overControls || covers(e.x, e.y)),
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
    case Kind::FingerUp: return gesture_.release(static_cast<long>(e.finger), e.seconds) != Verdict::Pass;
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
  if (!inspector_.showPowerPath) return flow_.clear();
  for (const Ref<SceneObject>& part : powerPath(engine_.scene())) lit_.insert(part.tryGet());
  flow_.update(engine_.scene(), engine_.time().deltaTime);
}

std::optional<PartFlow> PartCardOverlay::flowFor(const SceneObject& object) const {
  const SceneObject* part = owningPart(object);
  return part ? flow_.of(*part) : std::nullopt;
}

Color PartCardOverlay::tintFor(const SceneObject& object) const {
  const SceneObject* part = owningPart(object);
  if (!part) return {0, 0, 0, 0};
  if (part == inspector_.picked().tryGet()) return kPickedTint;
  return lit_.count(part) ? kPowerTint : Color{0, 0, 0, 0};
}

namespace {

// The toggles' row on a short screen: both check boxes (a frame-tall box, a
// space and the label each) side by side.
float togglesRowWidth(float fontScale) {
  const ImGuiStyle& st = ImGui::GetStyle();
  const float box = ImGui::GetFontSize() * fontScale + 2 * st.FramePadding.y;
  float w = st.ItemSpacing.x;
  for (const char* label : {"Power path", "Names"})
    w += box + st.ItemInnerSpacing.x + ImGui::CalcTextSize(label).x * fontScale;
  return w;
}

}  // namespace

bool PartCardOverlay::drawCardBody(const PartCard& card, float frame, float width, bool fullWidth) {
  const ImGuiStyle& st = ImGui::GetStyle();
  const float buttonHeight = std::max(frame, ImGui::GetFrameHeight() * 1.3f);
  // The text scrolls above the buttons, which stay in view on a card cut short.
  const float textTop = ImGui::GetCursorPosY();
  ImGui::BeginChild("text", ImVec2(0, -(buttonHeight + st.ItemSpacing.y)));
  ImGui::TextWrapped("%s", card.explanation.c_str());
  if (!card.lines.empty()) ImGui::Separator();
  for (const std::string& line : card.lines) ImGui::TextUnformatted(line.c_str());
  if (inspector_.showPowerPath)
    ImGui::TextColored(card.powered ? ImVec4(1, 0.75f, 0.2f, 1) : ImVec4(0.6f, 0.6f, 0.6f, 1), "%s",
                       card.powered ? "Carries the engine's torque now" : "Carries no engine torque now");
  const float textHeight = ImGui::GetCursorPosY() - st.ItemSpacing.y;
  ImGui::EndChild();
  // Finger-sized, side by side across the card: Focus sends the camera to
  // frame the part (the mechanic's camera, reached round the camera cycle).
  const float half = (ImGui::GetContentRegionAvail().x - st.ItemSpacing.x) / 2;
  const ImVec2 button(half, buttonHeight);
  if (ImGui::Button("Focus", button)) inspector_.focus();
  keepItemRect("Focus", "card button");
  ImGui::SameLine();
  const bool close = ImGui::Button("Close", button);
  keepItemRect("Close", "close");
  // The whole card's height at this width, for the next frame's place (at its
  // full width) and size (at a narrower one, where its text wraps onto more
  // lines). ImGui sizes windows in whole pixels: rounded up, the text never needs a scroll bar.
  const float whole =
      std::ceil(textTop + textHeight + st.ItemSpacing.y + buttonHeight + st.WindowPadding.y) + 1;
  if (fullWidth) cardHeight_ = whole;
  if (width > 0) narrowCard_ = {0, 0, width, whole};
  return close;
}

UiRect PartCardOverlay::pickedOnScreen(int width, int height) const {
  const SceneObject* part = inspector_.picked().tryGet();
  if (!part) return {};
  return onScreen(engine_.scene(), cornersOf(boxesOfPart(*part)), static_cast<float>(width),
                  static_cast<float>(height))
      .value_or(UiRect{});
}

void PartCardOverlay::draw(int width, int height, float top, const std::vector<UiRect>& occupied) {
  if (!pendingTap_) pendingTap_ = gesture_.takeTap();
  // A tap on a name opens its part's card.
  for (const PlacedName& n : names_)
    if (pendingTap_ && n.part && n.callout.box.contains(pendingTap_->x, pendingTap_->y)) {
      inspector_.pick(n.part);
      pendingTap_.reset();
    }
  if (pendingTap_ && !covers(pendingTap_->x, pendingTap_->y))
    inspector_.tap(pendingTap_->x, pendingTap_->y, width, height, tapRadius);
  pendingTap_.reset();
  windows_.clear();
  picked_.reset();
  if (!sceneHasParts(engine_)) return names_.clear();

  const FingerStyle style(width, height);
  // Docked at the top right, as big as it was last drawn; moved left past the
  // controls and the cluster it would cover there (over a caption, if need be).
  const UiRect at =
      dockedTopRight(inspectorSize_.w, inspectorSize_.h, top, static_cast<float>(width), keepClear, 10, 8);
  ImGui::SetNextWindowPos(ImVec2(at.right(), top), ImGuiCond_Always, ImVec2(1, 0));
  // On a phone, either way up, it opens folded: on its side it would reach the
  // controls below it, upright it would cover the car between the top
  // controls and the instruments.
  ImGui::SetNextWindowCollapsed(static_cast<float>(std::min(width, height)) < kShortScreen, ImGuiCond_Once);
  // One width whether a card is open or not (its hint goes then), so that the
  // free 3D view beside it, which the cameras frame, stays put.
  // On a phone the toggles stand side by side: stacked, the unfolded window
  // would reach the controls below it on a short screen, and take the height
  // of the car's picture beside it on an upright one, where it does so only
  // while its wider title bar still clears what stands at its left.
  const ImGuiStyle& inspectorStyle = ImGui::GetStyle();
  const float frames = 2 * inspectorStyle.WindowPadding.x + 2 * inspectorStyle.WindowBorderSize;
  const float hintWidth = ImGui::CalcTextSize(kHint).x * style.fontScale;
  const float sideWidth = std::max(hintWidth, togglesRowWidth(style.fontScale)) + frames;
  const UiRect sideTitle{static_cast<float>(width) - 10 - sideWidth, top, sideWidth, style.frame};
  const bool sideBySide = static_cast<float>(height) < kShortScreen ||
                          (static_cast<float>(width) < kShortScreen && sideTitle.x >= 0 &&
                           std::none_of(occupied.begin(), occupied.end(),
                                        [&](const UiRect& r) { return r.overlaps(sideTitle); }));
  const float inspectorWidth = sideBySide ? sideWidth : hintWidth + frames;
  ImGui::SetNextWindowSizeConstraints(ImVec2(inspectorWidth, 0), ImVec2(inspectorWidth, FLT_MAX));
  ImGui::Begin("Inspector", nullptr, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoScrollbar);
  ImGui::SetWindowFontScale(style.fontScale);
  ImGui::Checkbox("Power path", &inspector_.showPowerPath);
  const ImVec2 boxMin = ImGui::GetItemRectMin(), boxMax = ImGui::GetItemRectMax();
  if (sideBySide) ImGui::SameLine();
  ImGui::Checkbox("Names", &showNames);
  const ImVec2 namesMin = ImGui::GetItemRectMin(), namesMax = ImGui::GetItemRectMax();
  const bool folded = ImGui::IsWindowCollapsed();
  const PartCard* card = inspector_.card();
  // Dimmer than the toggles, yet above 4.5:1 against the window over a bright floor.
  if (!card) ImGui::TextColored(ImVec4(0.66f, 0.68f, 0.72f, 1), "%s", kHint);
  const ImVec2 hintMin = ImGui::GetItemRectMin(), hintMax = ImGui::GetItemRectMax();
  keepWindowRect("Inspector");
  windows_.back().fields = ", \"textSize\": " + std::to_string(ImGui::GetFontSize());
  if (!folded)
    windows_.push_back({"Power path", "toggle",
                        UiRect{boxMin.x, boxMin.y, boxMax.x - boxMin.x, boxMax.y - boxMin.y},
                        inspector_.showPowerPath ? 1 : 0});
  if (!folded)
    windows_.push_back({"Names", "toggle",
                        UiRect{namesMin.x, namesMin.y, namesMax.x - namesMin.x, namesMax.y - namesMin.y},
                        showNames ? 1 : 0});
  if (!folded && !card)
    windows_.push_back(
        {kHint, "hint", UiRect{hintMin.x, hintMin.y, hintMax.x - hintMin.x, hintMax.y - hintMin.y}});
  inspectorSize_ = UiRect{0, 0, ImGui::GetWindowSize().x, ImGui::GetWindowSize().y};
  ImGui::End();
  if (!card) {
    cardTitle_.clear();  // the next card is a new one, even of the same part
    placeNames(width, height, occupied);
    return drawNames();
  }

  drawCard(*card, style.fontScale, style.frame, width, height, occupied);
  placeNames(width, height, occupied);
  drawNames();
}

void PartCardOverlay::drawCard(const PartCard& card, float fontScale, float frame, int width, int height,
                               const std::vector<UiRect>& occupied) {
  // The card keeps clear of the controls, the cluster, the tours and the
  // Inspector window, and of the part it describes.
  std::vector<UiRect> taken = occupied;
  for (const ReportedRect& r : windows_) taken.push_back(r.rect);
  const UiRect part = pickedOnScreen(width, height);
  // Another part's card: its own height, and a place found afresh, docked.
  if (card.title != cardTitle_) {
    cardTitle_ = card.title;
    cardHeight_ = 0;
    narrowCard_ = {};
    cardPlace_.reset();
    unfolded_ = false;
  }
  CardWish wish;
  wish.width = std::min(400.0f, static_cast<float>(width) - 20);
  wish.titleHeight = frame;
  // Its height at full width as drawn there; else from its text's height at a
  // narrower width (the text's lines shorten as the card widens); else a guess.
  wish.height = cardHeight_ > 0     ? cardHeight_
                : narrowCard_.w > 0 ? frame + (narrowCard_.h - frame) * narrowCard_.w / wish.width
                                    : 6 * frame;
  const UiRect screen{0, 0, static_cast<float>(width), static_cast<float>(height)};
  CardPlace place = placeCard(screen, wish, part, taken, cardPlace_);
  // Docked, the card folds like the Inspector: the player who unfolds it
  // reads it over the part, placed as if there were none.
  const bool docked = place.docked;
  if (!docked) unfolded_ = false;
  if (docked && unfolded_) place = placeCard(screen, wish, UiRect{}, taken);
  cardPlace_ = place;
  // A narrower card than its full width is placed by a guess at its height:
  // as tall as its text is at about that width (the part's box moves a little
  // as the car settles), once drawn there, and no taller.
  if (!docked && std::abs(place.rect.w - narrowCard_.w) < 2)
    place.rect.h = std::min(place.rect.h, narrowCard_.h);
  picked_ = part.w > 0 ? std::optional<ReportedRect>({card.title, "picked", part}) : std::nullopt;

  bool open = true;
  ImGui::SetNextWindowPos(ImVec2(place.rect.x, place.rect.y), ImGuiCond_Always);
  // A size given in full: one left to fit its content would draw a folded window's content too.
  ImGui::SetNextWindowSize(ImVec2(place.rect.w, place.rect.h), ImGuiCond_Always);
  if (docked) ImGui::SetNextWindowCollapsed(!unfolded_, ImGuiCond_Always);
  // Only a docked card has the fold arrow (ImGui folds only a window that may fold).
  ImGuiStyle& st = ImGui::GetStyle();
  const ImGuiDir arrow = st.WindowMenuButtonPosition;
  if (!docked) st.WindowMenuButtonPosition = ImGuiDir_None;
  // A card cut short scrolls, by a bar a finger can hold.
  ImGui::PushStyleVar(ImGuiStyleVar_ScrollbarSize, std::max(st.ScrollbarSize, 0.45f * frame));
  // The part's title heads the window; the id after ### keeps it one window for every part.
  const bool shown = ImGui::Begin(
      (card.title + "###part card").c_str(), &open,
      ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | (docked ? 0 : ImGuiWindowFlags_NoCollapse));
  // The fold arrow, tapped last frame, has turned the fold in this Begin.
  if (docked) unfolded_ = !ImGui::IsWindowCollapsed();
  ImGui::SetWindowFontScale(fontScale);
  // Unfolded in this Begin, the card still has its title bar's size: what it
  // holds is measured from the next frame on, at the card's own.
  const bool sized = place.rect.h > wish.titleHeight;
  if (shown && drawCardBody(card, frame, sized ? place.rect.w : 0, sized && place.rect.w >= wish.width))
    open = false;
  keepWindowRect(card.title);
  if (docked)
    windows_.back().fields = unfolded_ ? ", \"docked\": true, \"unfolded\": true" : ", \"docked\": true";
  ImGui::End();
  ImGui::PopStyleVar();
  st.WindowMenuButtonPosition = arrow;
  if (!open) inspector_.close();
}

}  // namespace cm::frontend
