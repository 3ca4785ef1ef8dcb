#include <cstdarg>
#include <cstdio>

#include "driver/driver.h"

namespace quorvel::e2e {

std::wstring FiguresPath() { return Here() + L"e2e-figures.txt"; }

void Figure(const char* format, ...) {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::printf("[  FIGURE  ] %s\n", line);
  // Binary, so the lines end as the script that prints them expects.
  if (FILE* file = _wfopen(FiguresPath().c_str(), L"ab")) {
    std::fprintf(file, "%s\n", line);
    std::fclose(file);
  }
}

}  // namespace quorvel::e2e
