// The browser reads settings by IniParseByRules, the desktop with inih: the
// two must read every file the same, or a player's keys would differ between
// them.
#include <gtest/gtest.h>
#include <ini.h>

#include <string>

#include "settings/ini_parse.h"
#include "support/ini_calls.h"

namespace {

// Both readers run under the same IniCallsOf, so a comparison covers the settings reported and the
// result together.
IniCalls ByInih(std::string_view text) {
  return IniCallsOf(text, IniParse);
}
IniCalls ByRules(std::string_view text) {
  return IniCallsOf(text, IniParseByRules);
}

TEST(IniParse, TheRulesReadAsInihDoes) {
  // Longer than the 49 characters of a section name that are kept.
  const std::string longSection = "[" + std::string(70, 's') + "]\nx = 1\n";
  const std::string longLine = "a = " + std::string(300, 'v') + "\nb = 2\n";
  const std::string cases[] = {
      "",
      "\n\n   \n",
      "[keys]\nbolt = Space\ntorpedo=A\n",
      "\xEF\xBB\xBF[game]\nsound = on\n",
      "[game]\n\xEF\xBB\xBFsound = on\n",
      "; a comment\n# another\n  ; indented\n[keys]\n",
      "[keys]\nbolt = Space ; the gun\ntorpedo = A;B\nx = ;y\n",
      "[keys]\nbolt: Space\nfaster : W = Q\nslower = a:b\n",
      "[ keys ]\n[keys] after\n[a;b]\n[a ;b]\n[keys\n[]\nk = v\n",
      "name ;c = v\n= value\n  = \nname =\n",
      "[keys]\r\nbolt = Space\r\n\ttorpedo\t=\tA\t\r\n",
      "no setting here\nthen = one\nx = no\ny = 1\n",
      "[k]\nv = \x01\x7f\x80\xff\nw\v=\fz\n",
      "[k]\nlast = line without an end",
      longSection,
      longLine,
  };
  for (const std::string& text : cases)
    EXPECT_EQ(ByRules(text), ByInih(text)) << text;
}

TEST(IniParse, SettingsFaultsAndTheFirstFaultyLine) {
  const IniCalls calls =
      ByRules("top = 1\n[keys]\n bolt = Space ; gun\nbad line\nx = no\nt: A\n");
  const std::vector<std::string> settings = {
      "[] top = 1", "[keys] bolt = Space", "[keys] x = no", "[keys] t = A"};
  EXPECT_EQ(calls.settings, settings);
  EXPECT_EQ(calls.result, 4) << "reading goes on past a fault";
  EXPECT_EQ(ByRules("[keys]\nx = no\nbad\n").result, 2) << "refused setting";
  // A section name of 60 characters is cut to 49, not refused.
  EXPECT_EQ(ByRules("[" + std::string(60, 'a') + "]\nk = v\n").settings,
            std::vector<std::string>{"[" + std::string(49, 'a') + "] k = v"});
  // The two must agree on the longest line, or they would part on where an overlong one breaks.
  EXPECT_EQ(IniMaxLine, INI_MAX_LINE);
}

}  // namespace
