// Reading and writing files: the one place where the game opens a file.
//
// Reading takes a whole regular file or nothing: a folder, a FIFO or a device
// in place of a data file is reported rather than read (a FIFO would block
// the game for ever), and no failure throws.
//
// Writing goes to a temporary file beside the target, flushed to the disk and
// renamed over it, so that the target holds its old bytes or its new ones,
// never a part. The replaced file keeps its permissions; a symbolic link is
// followed to the file it names and stays a link; an output that exists and
// is a FIFO or a character device (a terminal, /dev/null) is written straight
// through, since it cannot be replaced by a rename.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How a file operation went: error 0 when it worked, otherwise the system's
// error number (ENOENT when the file does not exist) and the reason in words,
// for a message "NAME: reason".
struct FileResult {
  int error = 0;
  std::string reason;

  explicit operator bool() const { return error == 0; }
};

// A file larger than this is not one of the game's and is refused unread.
constexpr long long MaxReadBytes = 256ll << 20;

// The whole content of the regular file at path. On a failure content is
// left alone and the result says why: "Is a directory", "Permission denied",
// "a FIFO, not a regular file", ...
FileResult ReadWholeFile(const std::string& path, std::string& content);

// Replaces path's content with content, as described at the top.
FileResult WriteWholeFile(const std::string& path, std::string_view content);
// The same for bytes made by an encoder (pictures).
inline FileResult WriteWholeFile(const std::string& path,
                                 const std::vector<uint8_t>& bytes) {
  return WriteWholeFile(
      path, std::string_view(reinterpret_cast<const char*>(bytes.data()),
                             bytes.size()));
}

// What WriteWholeFile would say before anything is written: whether path can
// be written (its folder exists and may be written; it is not a folder, a
// read-only file, a block device or a socket). A FIFO is taken on trust: a
// reader may come by the time it is written.
FileResult CheckOutput(const std::string& path);

// A file written piece by piece (a recording, a state dump) and put in place
// by Commit; destroyed without Commit it leaves the target as it was.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { Abandon(); }

  FileResult Open(const std::string& path);
  // Appends; a failure is kept and reported by Commit.
  void Write(std::string_view bytes);
  FileResult Commit();
  // Removes the temporary file; the target stays as it was.
  void Abandon();

  const std::string& Path() const { return path_; }

 private:
  bool Flush();

  std::string path_;       // as given, for messages
  std::string target_;     // path with its symbolic links followed
  std::string temporary_;  // empty when writing straight through
  std::string pending_;
  int fd_ = -1;
  FileResult failure_;
};

// Removes the temporary files that an earlier run of zorv left in dir when
// it was killed in the middle of a write (nobody holds their lock any more);
// returns how many were removed. Other files, those being written by any
// process and those this user may not open, stay.
int RemoveStaleTemporaries(const std::string& dir);
// The same in the folder where a write of path puts its temporary (beside
// the file its links lead to).
int RemoveStaleTemporariesBeside(const std::string& path);

// True when name is one of the temporary names the writer gives.
bool IsTemporaryName(const std::string& name);
