// orv-client-probe: a real program that stands in for a newly downloaded
// client. Started by the updater, it leaves the marker the updater tests
// look for in its working directory, as the installed client stand-in does.
#include <cstdio>

int main() {
  std::FILE* marker = std::fopen("client_started.marker", "w");
  if (marker == nullptr) return 1;
  const bool written = std::fputs("started\n", marker) >= 0;
  return std::fclose(marker) == 0 && written ? 0 : 1;
}
