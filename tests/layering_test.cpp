// The layers stay one-way: components see the engine only through platform/,
// so that they run on any host; the runtime never reaches into a component or
// the front end. A stray include compiles fine, so this reads the sources.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace cm {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(CARMECH_CONTENT_DIR).parent_path() / "src";

TEST(Layering, EachLayerIncludesOnlyWhatItMayDependOn) {
  const std::set<std::string> components = {"drivetrain", "feedback", "rig", "showcase", "app", "ads"};
  auto allowed = [&](const std::string& layer, const std::string& root) {
    if (root == "platform") return true;
    if (layer == "platform") return false;
    if (layer == "engine") return root == "engine";
    if (layer == "frontend") return root == "engine" || root == "frontend";  // it drives the engine
    return components.count(root) > 0;  // a component may hold references to other components
  };
  const std::regex include(R"(^\s*#\s*include\s+"([^/"]+)/)");
  int checked = 0;
  for (const std::string layer :
       {"platform", "engine", "drivetrain", "feedback", "rig", "showcase", "app", "ads", "frontend"}) {
    for (const auto& entry : fs::recursive_directory_iterator(kSource / layer)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path());
      std::string line;
      for (int n = 1; std::getline(in, line); ++n) {
        std::smatch m;
        if (std::regex_search(line, m, include)) {
          EXPECT_TRUE(allowed(layer, m[1])) << entry.path().string() << ":" << n << ": " << line;
        }
      }
      ++checked;
    }
  }
  EXPECT_GT(checked, 50);
}

// Only the front end's input/ and hosts/ see SDL, and only hosts/ knows it
// runs in a browser; nothing feeds events back into SDL's queue, so the one
// input chain sees each event once, in order.
TEST(Layering, PlatformCodeStaysInTheFrontEndsHostsAndInput) {
  const std::regex sdlHeader(R"(^\s*#\s*include\s+[<"](SDL[^>"]*|imgui/backends/imgui_impl_sdl\.h)[>"])");
  int checked = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), kSource).generic_string();
    const bool host = rel.starts_with("frontend/hosts/");
    const bool sdlAllowed = host || rel.starts_with("frontend/input/");
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      if (!sdlAllowed) {
        EXPECT_FALSE(std::regex_search(line, sdlHeader)) << rel << ":" << n << ": " << line;
      }
      if (!host) {
        EXPECT_EQ(line.find("__EMSCRIPTEN__"), std::string::npos) << rel << ":" << n << ": " << line;
      }
      EXPECT_EQ(line.find("SDL_PushEvent"), std::string::npos) << rel << ":" << n << ": " << line;
    }
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

// Folders include one another one way only: a folder that includes another
// is never included back, directly or round a longer path (engine/ and its
// subfolders included), so each can be read, built and tested below the
// ones that use it. Files within one folder may refer to each other.
TEST(Layering, NoFolderOfTheSourcesIncludesItselfRoundACircle) {
  const std::regex include(R"(^\s*#\s*include\s+"([^"]+)/[^/"]+")");
  std::map<std::string, std::set<std::string>> includes;  // folder -> folders it includes
  for (const auto& entry : fs::recursive_directory_iterator(kSource)) {
    if (!entry.is_regular_file()) continue;
    const std::string folder = fs::relative(entry.path().parent_path(), kSource).generic_string();
    std::ifstream in(entry.path());
    std::string line;
    for (std::smatch m; std::getline(in, line);)
      if (std::regex_search(line, m, include) && m[1] != folder) includes[folder].insert(m[1]);
  }
  EXPECT_GT(includes.size(), 20u);
  // Depth-first: a folder met again while still on the path closes a circle.
  std::map<std::string, int> state;  // 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string&)> visit = [&](const std::string& f) {
    state[f] = 1;
    path.push_back(f);
    for (const std::string& to : includes[f]) {
      if (state[to] == 1) {
        std::string circle;
        for (auto it = std::find(path.begin(), path.end(), to); it != path.end(); ++it)
          circle += *it + " -> ";
        ADD_FAILURE() << "include circle: " << circle << to;
      } else if (state[to] == 0) {
        visit(to);
      }
    }
    path.pop_back();
    state[f] = 2;
  };
  for (const auto& [folder, unused] : includes)
    if (state[folder] == 0) visit(folder);
}

}  // namespace
}  // namespace cm
