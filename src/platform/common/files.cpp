// FindFile: searches of the current directory by a wildcard mask.
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/kit_internal.h"

namespace {

char Upper(char c) {
  return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// '*' stands for any run of characters, '?' for any one; letters match
// without regard to case.
bool MaskMatches(const std::string& mask, const std::string& name) {
  size_t m = 0, n = 0, starM = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() &&
               (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*')
    ++m;
  return m == mask.size();
}

}  // namespace

// The whole directory is read when a search starts and handed out one name
// at a time, in the order of the names (upper-cased, then as they stand) so
// that every run sees the same list. Only plain files are listed, whatever
// the attribute asks; "*.*" lists names without a dot too.
std::string FindFile(const std::string& mask, int) {
  KitState& kit = Kit();
  if (!mask.empty()) {
    kit.findMatches.clear();
    kit.findNext = 0;
    // The current folder and the folders read after it (an installed game's
    // own files): a name in both is listed once, as it is read from the
    // first.
    std::vector<std::string> dirs{"."};
    dirs.insert(dirs.end(), kit.readFallback.begin(), kit.readFallback.end());
    for (const std::string& dir : dirs) {
      std::error_code ec;
      for (std::filesystem::directory_iterator it(dir, ec), end;
           !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
          continue;
        const std::string name = it->path().filename().string();
        if (mask == "*.*" || MaskMatches(mask, name))
          kit.findMatches.push_back(name);
      }
    }
    std::sort(kit.findMatches.begin(), kit.findMatches.end(),
              [](const std::string& a, const std::string& b) {
                std::string ua = a, ub = b;
                for (char& c : ua)
                  c = Upper(c);
                for (char& c : ub)
                  c = Upper(c);
                return ua != ub ? ua < ub : a < b;
              });
    kit.findMatches.erase(
        std::unique(kit.findMatches.begin(), kit.findMatches.end()),
        kit.findMatches.end());
  }
  if (kit.findNext >= kit.findMatches.size())
    return "";
  return kit.findMatches[kit.findNext++];
}
