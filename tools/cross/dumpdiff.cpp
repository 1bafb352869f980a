// dumpdiff: compares a run's output with the reference build's.
//   dumpdiff LABEL REFERENCE FILE
// says nothing and ends with 0 when the files are the same bytes; otherwise
// prints "LABEL: at tick T: the fields" and ends with 1; 2 when a file
// cannot be read.
#include <iostream>
#include <string>

#include "cross/dump_diff.h"
#include "platform/file_io.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: dumpdiff LABEL REFERENCE FILE\n";
    return 2;
  }
  std::string texts[2];
  for (int k = 0; k < 2; ++k)
    if (const FileResult read = ReadWholeFile(argv[2 + k], texts[k]); !read) {
      std::cout << argv[1] << ": " << argv[2 + k] << ": " << read.reason
                << "\n";
      return 2;
    }
  const std::string difference = DescribeDifference(texts[0], texts[1]);
  if (difference.empty())
    return 0;
  std::cout << argv[1] << ": " << difference << "\n";
  return 1;
}
