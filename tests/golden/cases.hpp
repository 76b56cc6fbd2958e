// The table of recorded designs: each case is one run of a program with its
// answers piped in, and the files it leaves are compared byte for byte with
// the stored copies under files/<case name>/.
#pragma once

#include <string>
#include <vector>

namespace golden {

struct GoldenCase {
  std::string name;                  // also the folder of its stored files
  std::string program;               // narvok, dravon, tormesk, selvani or iirdesign
  std::vector<std::string> answers;  // one typed line each
};

const std::vector<GoldenCase>& golden_cases();

// Every file a run may leave that is part of the recorded result. Other
// files (and the console) are not compared.
const std::vector<std::string>& compared_files();

}  // namespace golden
