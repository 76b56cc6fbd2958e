// Under --strict a design that warns writes no file, and the files of an
// earlier run stay as they were: the hidden dialogue writes into a folder
// of its own beside them (".strict.XXXXXX", the same file system), and only
// a design without a warning has its files put in place, each by a rename.
// A run killed meanwhile can leave that folder behind; nothing else.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace console {

class StagedOutputs {
 public:
  // Inactive: nothing is staged, the files are written where they are
  // named. Active: creates the folder and makes it the current directory;
  // when it cannot be created, stays inactive.
  explicit StagedOutputs(bool active);
  StagedOutputs(const StagedOutputs&) = delete;
  StagedOutputs& operator=(const StagedOutputs&) = delete;
  // Removes whatever is still staged and returns to the real folder.
  ~StagedOutputs();

  bool active() const { return home_ >= 0; }
  // The name the dialogue is to write the file the user named `real`
  // under (`real` itself when inactive).
  std::string stage(const std::string& real);
  // `text` (a notice of the dialogue) with each staged name quoted in it
  // ("\"staged.0\"") put back as the real one.
  std::string unstaged(std::string text) const;
  // Returns to the real folder. With `keep`, every staged file takes its
  // place (a file named in stage() its real name, any other its own; a
  // STEM.LOG first turns the real one into STEM.BAK); only a regular file,
  // or a name not taken, is replaced. Without, the staged files are
  // removed. Returns the lines of the files that could not be put in place
  // ("Cannot write \"NAME\": REASON").
  std::vector<std::string> finish(bool keep);

 private:
  int home_ = -1;                                             // the real folder, open
  std::string folder_;                                        // the staging folder's name in it
  std::vector<std::pair<std::string, std::string>> renamed_;  // staged name, real name
};

}  // namespace console
