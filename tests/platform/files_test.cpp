#include "kit_test_util.h"

namespace {

class Files : public TempDirTest {
 protected:
  std::vector<std::string> All(const std::string& mask) {
    std::vector<std::string> names;
    for (std::string n = FindFile(mask, 32); !n.empty(); n = FindFile("", 32))
      names.push_back(n);
    return names;
  }
};

TEST_F(Files, MatchesMasksWithoutRegardToCaseInNameOrder) {
  for (const char* name : {"c1m2.zms", "C1M1.ZMS", "c2m1.Zms", "notes.txt",
                           "C1M1.ZMS.BAK", "ZMS", "a.zmsx"})
    WriteFile(name, {1});
  std::filesystem::create_directory("DIR.ZMS");  // not a plain file

  using Names = std::vector<std::string>;
  EXPECT_EQ(All("*.ZMS"), (Names{"C1M1.ZMS", "c1m2.zms", "c2m1.Zms"}));
  EXPECT_EQ(All("*.zms"), (Names{"C1M1.ZMS", "c1m2.zms", "c2m1.Zms"}));
  EXPECT_EQ(All("C?M1.*"), (Names{"C1M1.ZMS", "C1M1.ZMS.BAK", "c2m1.Zms"}));
  EXPECT_EQ(All("c1m1.zms"), (Names{"C1M1.ZMS"}));
  EXPECT_EQ(All("*.TXT"), (Names{"notes.txt"}));
  EXPECT_EQ(All("*.*").size(), 7u);  // names without a dot too
  EXPECT_EQ(All("*"), All("*.*"));
  EXPECT_TRUE(All("*.PCX").empty());
  EXPECT_TRUE(All("?.ZMS").empty());
}

// The order is the upper-cased names', then the names as they stand: not
// the plain byte order, in which every capital comes before every small
// letter.
TEST_F(Files, NamesSortByTheirCapitalsThenAsTheyStand) {
  for (const char* name : {"b.zms", "C.ZMS", "a.zms", "A.ZMS", "_.zms"})
    WriteFile(name, {1});
  using Names = std::vector<std::string>;
  EXPECT_EQ(All("*.ZMS"), (Names{"A.ZMS", "a.zms", "b.zms", "C.ZMS", "_.zms"}));
}

TEST_F(Files, EmptyMaskWithoutASearchAndAfterTheLast) {
  EXPECT_EQ(FindFile("", 32), "");
  WriteFile("ONE.ZMS", {1});
  EXPECT_EQ(FindFile("*.ZMS", 32), "ONE.ZMS");
  EXPECT_EQ(FindFile("", 32), "");
  EXPECT_EQ(FindFile("", 32), "");
  EXPECT_EQ(FindFile("*.ZMS", 32), "ONE.ZMS");  // a new search starts over
}

TEST_F(Files, NoFilesGivesNothing) {
  EXPECT_EQ(FindFile("*.ZMS", 32), "");
}

}  // namespace
