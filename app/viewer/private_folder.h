#pragma once
// A folder made for one purpose and for us alone (mkdtemp gives it mode 0700 and a name no one
// else holds), removed with everything in it when it is done with: where the GIF converter
// gets its file and leaves its pictures, so that nothing is written into the user's folders
// and two conversions never meet.

#include <string>

// Makes "<parent>/<prefix>XXXXXX" and returns its path; parent empty means the system's
// temporary folder (TMPDIR, else /tmp). Empty, with *error set to the system's reason, when it
// cannot be made.
std::string MakePrivateFolder(const std::string& parent, const std::string& prefix, int* error);

// Removes the folder and what it holds, quietly: it is ours, and nothing waits for it.
void RemovePrivateFolder(const std::string& path);

class TPrivateFolder {
 public:
  // Makes the folder as MakePrivateFolder does; Path() is empty when it could not be made,
  // and Error() says why.
  TPrivateFolder(const std::string& parent, const std::string& prefix);
  ~TPrivateFolder();
  TPrivateFolder(const TPrivateFolder&) = delete;
  TPrivateFolder& operator=(const TPrivateFolder&) = delete;

  const std::string& Path() const { return path_; }
  // The system's reason, in words, when the folder could not be made.
  std::string Error() const;

 private:
  std::string path_;
  int error_ = 0;
};
