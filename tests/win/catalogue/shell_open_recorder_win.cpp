// Stands in for the browser: the shell starts it for "http" addresses (the test registers it for the
// current user) and it writes the address it was given to the file named by its second argument (on the
// command line: the desktop's shell, which starts it on the program's behalf, does not pass on the
// program's environment).
#include <windows.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  std::FILE* out = std::fopen(argv[2], "wb");
  if (!out) return 1;
  std::fputs(argv[1], out);
  std::fclose(out);
  return 0;
}
