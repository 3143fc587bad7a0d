// Stands in for the browser: the shell starts it for "http" addresses (the test registers it for the
// current user) and it writes the address it was given to the file named by KESTROVA_SHELL_RECORD.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const char* record = std::getenv("KESTROVA_SHELL_RECORD");
  if (!record || argc < 2) return 1;
  std::FILE* out = std::fopen(record, "wb");
  if (!out) return 1;
  std::fputs(argv[1], out);
  std::fclose(out);
  return 0;
}
