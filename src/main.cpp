// carmech: the car-mechanics simulator's program.
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("carmech %s\n", CARMECH_VERSION);
      return 0;
    }
  }
  std::printf("usage: carmech [--help] [--version]\n");
  return 0;
}
