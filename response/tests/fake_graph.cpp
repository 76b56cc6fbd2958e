// Test stand-in for GRAPH. Appends one line to the file named by
// FAKE_GRAPH_LOG:
//   <path of this executable>|<argv[0]>|<argv[1]>|<lines of argv[1].DAT>|<FAKE_GRAPH_TAG>
// and ends with status 7, which its caller must ignore.
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
  const char* log = std::getenv("FAKE_GRAPH_LOG");
  if (log == nullptr) return 7;
  char self[4096] = {};
  const ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string plot = argc > 1 ? argv[1] : "";
  int lines = -1;
  if (std::ifstream data(plot + ".DAT"); data) {
    lines = 0;
    for (std::string line; std::getline(data, line);) ++lines;
  }
  const char* tag = std::getenv("FAKE_GRAPH_TAG");
  std::ofstream out(log, std::ios::app);
  out << std::string(self, len > 0 ? static_cast<size_t>(len) : 0) << '|' << argv[0] << '|' << plot << '|'
      << lines << '|' << (tag ? tag : "") << '|' << argc << '\n';
  return 7;
}
