// The program's own shared libraries: the window, GL and sound libraries are
// the front end's and load only with its module, when a window opens, so a
// headless run starts without them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace cm {
namespace {

// The dynamic loader's list of what the program needs, as ldd shows it.
std::string loadedLibraries() {
  std::string out;
  FILE* p = popen("LD_TRACE_LOADED_OBJECTS=1 '" CARMECH_PROGRAM "'", "r");
  if (!p) return out;
  std::array<char, 512> line{};
  while (fgets(line.data(), line.size(), p)) out += line.data();
  pclose(p);
  return out;
}

TEST(ProgramLibraries, AHeadlessStartLoadsNoWindowGlOrSoundLibrary) {
  const std::string libraries = loadedLibraries();
  ASSERT_NE(libraries.find("libc.so"), std::string::npos) << libraries;
  for (const char* name : {"libSDL2", "libGL", "libEGL", "libepoxy", "libimgui", "libX11", "libwayland",
                           "libasound", "libpulse"})
    EXPECT_EQ(libraries.find(name), std::string::npos) << name << " in\n" << libraries;
}

}  // namespace
}  // namespace cm
