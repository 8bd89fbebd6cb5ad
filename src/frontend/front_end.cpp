#include "frontend/front_end.h"

#include <imgui/imgui.h>

#include <cfloat>

#include "engine/files/json.h"
#include "engine/key_axes.h"
#include "engine/program/program.h"
#include "frontend/overlay/free_view.h"
#include "frontend/overlay/ui_fonts.h"
#include "frontend/render/frame_fingerprint.h"
#include "frontend/render/gl.h"

namespace cm::frontend {
namespace {

// ImGui's own SDL backend polls the global mouse and ignores fingers; it
// follows our pointer instead, which comes from the event stream in window
// coordinates. Under a full-screen advert or the keys help its windows (the
// inspector) are covered: they get no pointer, so a tap on the cover cannot
// reach them.
void feedImGuiPointer(const PointerInput& pointers, bool covered) {
  ImGuiIO& io = ImGui::GetIO();
  if (covered) {
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    io.MouseDown[0] = false;
  } else if (const Pointer* p = pointers.primary()) {
    io.MousePos = ImVec2(p->x, p->y);
    io.MouseDown[0] = p->down || p->pressed;
  } else {
    io.MouseDown[0] = false;
  }
}

}  // namespace

bool FrontEnd::overControls(const InputEvent& e) const {
  const bool press = e.kind == InputEvent::Kind::MouseDown || e.kind == InputEvent::Kind::FingerDown;
  const float x = press ? e.x : -1, y = press ? e.y : -1;
  return ImGui::GetIO().WantCaptureMouse || overlay_->covers(x, y) || tours_.covers(x, y);
}

FrontEnd::FrontEnd(HostWindow& window, Engine& engine)
    : window_(window),
      engine_(engine),
      cards_(engine),
      tours_(engine, cards_.inspector(), contentDirectory() + "/tours"),
      windowMode_(engine.screen().width, engine.screen().height) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::StyleColorsDark();
  loadUiFonts();
  window_.startUi();
  overlayPass_ = std::make_unique<OverlayPass>();
  renderer_ = std::make_unique<Renderer>();
  renderer_->skipUnchanged(true);
  // The overlay goes on the window at full resolution, after the scene's passes.
  // Its GL work is finished before the clock stops, so the overlay's share is measured whole.
  renderer_->setOverlay([this] {
    if (measureOverlay_) glFinish();  // the scene's passes end first
    ScopedTimer timer(stats_, FrameStats::Pass::Overlay);
    overlayPass_->render(ImGui::GetDrawData(), ImGui::GetBackgroundDrawList(), overlay_->liveList());
    if (measureOverlay_) glFinish();
  });
  renderer_->setTint([this](const SceneObject& o) {
    const Color lit = tours_.tintFor(o);
    return lit.a > 0 ? lit : cards_.tintFor(o);
  });
  renderer_->setFlow([this](const SceneObject& o) { return cards_.flowFor(o); });
  overlay_ = std::make_unique<UiOverlay>();
  geometry_ = window_.geometry();
}

FrontEnd::~FrontEnd() {
  overlay_.reset();
  renderer_.reset();
  overlayPass_.reset();
  window_.stopUi();
  ImGui::DestroyContext();
}

bool FrontEnd::readInput() {
  ScopedTimer timer(stats_, FrameStats::Pass::Input);
  bool running = true;
  Input& in = engine_.input();
  events_.clear();
  window_.readEvents(events_);
  // Presses the tap gesture hands on again join the end of the frame's events.
  std::vector<InputEvent> replays;
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const InputEvent e = events_[i];
    if (e.kind == InputEvent::Kind::Quit) running = false;
    if (e.kind == InputEvent::Kind::WindowChanged) geometry_ = window_.geometry();
    // A press on the 3D view may be a tap that opens a part's card; until it
    // is known not to be, neither the controls nor the scene see it.
    const bool held = cards_.holdBack(e, overControls(e), replays);
    events_.insert(events_.end(), replays.begin(), replays.end());
    replays.clear();
    if (!held) pointers_.handle(e, in);
  }
  return running;
}

bool FrontEnd::frame(float realSeconds) {
  stats_.beginFrame();
  Input& in = engine_.input();
  geometry_ = window_.geometry();
  pointers_.beginFrame();
  const bool running = readInput();

  {
    ScopedTimer timer(stats_, FrameStats::Pass::Overlay);
    window_.beginUiFrame();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(geometry_.width), static_cast<float>(geometry_.height));
    feedImGuiPointer(pointers_, engine_.localAdverts().fullScreen() != nullptr || overlay_->help().visible());
    ImGui::NewFrame();
    // One chain takes or passes each pointer, in this order: the adverts, the
    // overlay's controls (the keys help, the pads), the inspector's windows,
    // then the 3D view, which gets what is left. Controls act before the
    // scene's frame, so this frame already sees a press.
    overlay_->handleInput(engine_, pointers_, geometry_);
    // After the controls: a key held from the screen moves the axes in this frame too.
    axesFromKeys(in);
    cards_.claimPresses(pointers_.pointers());
    pointers_.publish(in, geometry_.height);
  }
  {
    ScopedTimer timer(stats_, FrameStats::Pass::Simulation);
    engine_.frame(realSeconds);
  }
  audio_.afterFrame(engine_);
  cards_.update();
  tours_.afterFrame(realSeconds);
  if (script_.due(engine_.time().frameCount)) {
    if (script_.pick) cards_.tapAt(script_.pick->x, script_.pick->y);
    if (!script_.pressButtons(engine_)) scriptFailed_ = true;
  }
  // The new size counts from the next frame: this one is drawn as it was laid out.
  if (!keepWindowSize_) windowMode_.apply(window_, engine_.screen());

  {
    ScopedTimer timer(stats_, FrameStats::Pass::Overlay);
    overlay_->keepCaptionsClearOf(cards_.inspectorRect());
    overlay_->draw(engine_, geometry_);
    // The names' callouts keep clear of the tours' Learn button and panel too
    // (as they were last drawn: the tours draw after the inspector).
    std::vector<UiRect> occupiedWithTours = overlay_->occupied();
    occupiedWithTours.insert(occupiedWithTours.end(), tours_.windows().begin(), tours_.windows().end());
    // A tap reaches a fingertip's 7 mm at the display's density, in the logical pixels taps come in.
    cards_.tapRadius = fingerRadius(geometry_.logicalDensity());
    const OverlayFrame& drawn = overlay_->lastFrame();
    cards_.keepClear = drawn.panels;
    for (const PlacedControl& p : drawn.controls) cards_.keepClear.push_back(p.rect);
    cards_.draw(geometry_.width, geometry_.height,
                overlay_->topRightClearance(cards_.inspectorLeft(geometry_.width), ImGui::GetFrameHeight()),
                occupiedWithTours);
    tours_.draw(overlay_->occupied());
    publishFreeView();
    ImGui::Render();
  }
  ScopedTimer timer(stats_, FrameStats::Pass::Scene);
  // A still picture is drawn again every few seconds all the same, so that
  // whatever the window system did to it does not last.
  sinceDrawn_ += realSeconds;
  if (sinceDrawn_ >= 3) renderer_->drawNextFrame();
  drawn_ = renderer_->draw(engine_, geometry_.drawableWidth, geometry_.drawableHeight, overlayFingerprint());
  if (drawn_ && measureOverlay_) stats_.addScenePasses(renderer_->passClock().times());
  if (drawn_) {
    sinceDrawn_ = 0;
    // Frames of a still screen come slowly on purpose; only drawn ones count.
    Screen& screen = engine_.screen();
    if (chooseQuality_ && !screen.qualityChosen && lastWasDrawn_)
      screen.qualityLevel =
          quality_.frame(realSeconds, screen.qualityLevel, static_cast<int>(screen.qualityNames.size()));
  }
  lastWasDrawn_ = drawn_;
  return running;
}

void FrontEnd::chooseQuality(bool on) {
  chooseQuality_ = on;
  if (on && !engine_.screen().qualityChosen) engine_.screen().qualityLevel = QualityChooser::kStartLevel;
}

namespace {

void addList(Fingerprint& print, const ImDrawList* list) {
  if (!list) return;
  print.add(list->VtxBuffer.Data, static_cast<size_t>(list->VtxBuffer.Size) * sizeof(ImDrawVert));
  print.add(list->IdxBuffer.Data, static_cast<size_t>(list->IdxBuffer.Size) * sizeof(ImDrawIdx));
  for (const ImDrawCmd& cmd : list->CmdBuffer) {
    print.add(cmd.ClipRect);
    print.add(cmd.TextureId);
    print.add(cmd.ElemCount);
    print.add(cmd.IdxOffset);
    print.add(cmd.VtxOffset);
    print.add(cmd.UserCallback != nullptr);
  }
}

}  // namespace

// What the overlay pass draws: ImGui's lists, the background list and the
// overlay's live list, their vertices, indices, clips and textures.
uint64_t FrontEnd::overlayFingerprint() const {
  Fingerprint print;
  if (const ImDrawData* data = ImGui::GetDrawData()) {
    print.add(data->DisplaySize);
    print.add(data->FramebufferScale);
    for (int l = 0; l < data->CmdListsCount; ++l) addList(print, data->CmdLists[l]);
  }
  addList(print, ImGui::GetBackgroundDrawList());
  addList(print, overlay_->liveList());
  return print.value();
}

std::vector<ReportedRect> FrontEnd::reportedWindows() const {
  std::vector<ReportedRect> all = cards_.reported();
  const std::vector<ReportedRect>& tours = tours_.reported();
  all.insert(all.end(), tours.begin(), tours.end());
  return all;
}

void FrontEnd::publishFreeView() {
  const OverlayFrame& f = overlay_->lastFrame();
  std::vector<UiRect> covered = f.panels;
  for (const PlacedControl& p : f.controls) covered.push_back(p.rect);
  covered.push_back(f.banner);
  // The inspector's own window (the first it reports), not a part's card:
  // opening a card should not move the picture under the finger.
  if (!cards_.reported().empty()) covered.push_back(cards_.reported().front().rect);
  // The tours' button and panel.
  for (const ReportedRect& r : tours_.reported()) covered.push_back(r.rect);
  // A pixel in from what bounds it, so that it never touches a control.
  freeView_ = largestFreeRect(covered, f.width, f.height);
  if (freeView_.w > 2 && freeView_.h > 2)
    freeView_ = {freeView_.x + 1, freeView_.y + 1, freeView_.w - 2, freeView_.h - 2};
  Screen& screen = engine_.screen();
  screen.freeView = asScreenArea(freeView_, f.width, f.height);
  screen.viewAspect = f.height > 0 ? f.width / f.height : 0;
}

std::string FrontEnd::layoutJson() const {
  std::vector<ReportedRect> others = reportedWindows();
  others.push_back({"free view", "view", freeView_});
  const OverlayFrame& f = overlay_->lastFrame();
  if (const std::optional<UiRect> box = mechanismOnScreen(engine_.scene(), f.width, f.height))
    others.push_back({"mechanism", "drivetrain", *box});
  if (const std::optional<EyePlace> eye = eyePlace(engine_.scene())) {
    const std::string inside = writeJson(Value::string(eye->insidePart));
    others.push_back({eye->view, "eye", UiRect{}, -1,
                      ", \"aboveFloor\": " + std::to_string(eye->aboveFloor) +
                          ", \"insidePart\": " + inside.substr(0, inside.find_last_not_of('\n') + 1)});
  }
  // How far a tap reaches, in logical pixels, and the display density it comes from.
  others.push_back({"tap radius", "pick", UiRect{}, -1,
                    ", \"radius\": " + std::to_string(cards_.tapRadius) +
                        ", \"density\": " + std::to_string(geometry_.pixelDensity)});
  // The last frame's game time against its real time, to see slow motion by.
  others.push_back({"frame time", "clock", UiRect{}, -1,
                    ", \"frameTime\": " + std::to_string(engine_.time().deltaTime) +
                        ", \"realFrameTime\": " + std::to_string(engine_.time().unscaledDeltaTime)});
  return overlay_->layoutJson(others);
}

}  // namespace cm::frontend
