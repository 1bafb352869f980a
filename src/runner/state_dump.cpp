#include "runner/state_dump.h"

#include <algorithm>

#include <nlohmann/json.hpp>

using nlohmann::ordered_json;

namespace {

// Texts are taken as Latin-1 so that any byte a data file holds gives valid
// JSON and distinct bytes stay distinct.
ordered_json Value(const std::string& text) {
  std::string utf8;
  for (unsigned char c : text) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

template <typename T>
ordered_json Value(const T& number) {
  return number;
}

template <typename T, size_t N>
ordered_json Value(const std::array<T, N>& table) {
  ordered_json a = ordered_json::array();
  for (const T& e : table)
    a.push_back(Value(e));
  return a;
}

// Keys keep the order written here, so that dumps of identical runs are
// byte-identical and read in the order of the world's own declaration.
#define FIELD(object, name) object[#name] = Value(w.name)

ordered_json ShipJson(const World& w, int i) {
  ordered_json s;
  s["ShipX"] = w.ShipX[i];
  s["ShipY"] = w.ShipY[i];
  s["ShipType"] = w.ShipType[i];
  s["ShipAngle"] = w.ShipAngle[i];
  // Order lines 1..20; the unused line 0 is left out.
  ordered_json orders = ordered_json::array();
  for (int line = 1; line <= MaxOrderLines; ++line)
    orders.push_back(Value(w.ShipOrders[i][line]));
  s["ShipOrders"] = orders;
  s["ShipPc"] = w.ShipPc[i];
  s["ShipOrderState"] = w.ShipOrderState[i];
  s["ShipCargo"] = Value(w.ShipCargo[i]);
  s["ShipHealth"] = w.ShipHealth[i];
  s["ShipName"] = Value(w.ShipName[i]);
  s["ShipAlleg"] = w.ShipAlleg[i];
  s["ShipShield"] = w.ShipShield[i];
  s["ShipFireDelay"] = w.ShipFireDelay[i];
  return s;
}

ordered_json ShotJson(const World& w, int i) {
  ordered_json s;
  s["ShotX"] = w.ShotX[i];
  s["ShotY"] = w.ShotY[i];
  s["ShotAngle"] = w.ShotAngle[i];
  s["ShotSide"] = w.ShotSide[i];
  s["ShotTtl"] = w.ShotTtl[i];
  s["ShotSpeed"] = w.ShotSpeed[i];
  s["ShotTarget"] = w.ShotTarget[i];
  return s;
}

ordered_json BoomJson(const World& w, int i) {
  ordered_json b;
  b["BoomX"] = w.BoomX[i];
  b["BoomY"] = w.BoomY[i];
  b["BoomFrame"] = w.BoomFrame[i];
  b["BoomShrink"] = w.BoomShrink[i];
  return b;
}

ordered_json StarJson(const World& w, int i) {
  ordered_json s;
  s["StarX"] = w.StarX[i];
  s["StarY"] = w.StarY[i];
  s["StarZ"] = w.StarZ[i];
  return s;
}

template <typename Make>
ordered_json Table(int last, Make make) {
  ordered_json table = ordered_json::array();
  for (int i = 0; i <= last; ++i)
    table.push_back(make(i));
  return table;
}

ordered_json StateJson(const World& w, uint64_t tick) {
  ordered_json d;
  d["Tick"] = tick;
  d["CurrentScreen"] = ScreenName(w.CurrentScreen);
  d["Ships"] = Table(MaxShips, [&](int i) { return ShipJson(w, i); });
  FIELD(d, Objective);
  FIELD(d, Tok);
  d["Shots"] = Table(100, [&](int i) { return ShotJson(w, i); });
  d["Booms"] = Table(MaxBooms, [&](int i) { return BoomJson(w, i); });
  FIELD(d, BoomTick);
  d["Stars"] = Table(MaxStars, [&](int i) { return StarJson(w, i); });

  FIELD(d, PlayerClass);
  FIELD(d, PlayerAngle);
  FIELD(d, PlayerSpeed);
  FIELD(d, PlayerShield);
  FIELD(d, PlayerHull);
  FIELD(d, PlayerTorps);
  FIELD(d, CamX);
  FIELD(d, CamY);
  FIELD(d, Zoom);
  FIELD(d, TargetSlot);
  FIELD(d, StatusKey);
  FIELD(d, KeyDelay);

  FIELD(d, MissionOutcome);
  FIELD(d, DoneCountdown);
  FIELD(d, OpenObjectives);
  FIELD(d, MissionSecs);
  FIELD(d, NextSecond);
  FIELD(d, MsgText);
  FIELD(d, MsgTime);
  FIELD(d, StepLen);
  FIELD(d, PreviewAngle);

  FIELD(d, CampaignNo);
  FIELD(d, MissionNo);
  FIELD(d, InMission);
  FIELD(d, MenuResult);

  FIELD(d, MissionPicked);
  FIELD(d, MouseXv);
  FIELD(d, MouseYv);
  FIELD(d, MouseLv);
  FIELD(d, MouseRv);
  FIELD(d, MenuPage);
  FIELD(d, MenuHover);
  FIELD(d, SubItem);
  FIELD(d, BriefLines);
  FIELD(d, BriefSection);
  FIELD(d, ListTop);
  FIELD(d, ArrowDelay);

  FIELD(d, EdSel);
  FIELD(d, EdMoving);
  FIELD(d, EdShowObjectives);
  FIELD(d, EdTyping);
  FIELD(d, EdLine);
  FIELD(d, EdPage);
  FIELD(d, EditText);
  FIELD(d, FileCount);
  // Only the names found by the last search; the rest of the table is stale.
  int files = std::clamp<int>(w.FileCount, 0, MaxFiles);
  d["FileList"] = Table(files, [&](int i) { return Value(w.FileList[i]); });

  d["RndState"] = w.Rnd.State;
  return d;
}

#undef FIELD

uint64_t HashText(const std::string& text) {
  return Fnv1a64(text.data(), text.size());
}

}  // namespace

uint64_t Fnv1a64(const void* data, size_t size, uint64_t hash) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

const char* ScreenName(Screen screen) {
  switch (screen) {
    case Screen::StartUp:
      return "StartUp";
    case Screen::MainMenu:
      return "MainMenu";
    case Screen::HelpPicture:
      return "HelpPicture";
    case Screen::Briefing:
      return "Briefing";
    case Screen::Mission:
      return "Mission";
    case Screen::Editor:
      return "Editor";
    case Screen::SaveScreen:
      return "SaveScreen";
    case Screen::LoadScreen:
      return "LoadScreen";
  }
  return "Unknown";
}

std::string StateText(const World& w, uint64_t tick, bool indented) {
  return StateJson(w, tick).dump(indented ? 1 : -1);
}

WorldDigest DigestWorld(const World& w, uint64_t tick) {
  ordered_json d = StateJson(w, tick);
  WorldDigest digest;
  digest.overall = HashText(d.dump());
  for (int i = 1; i <= MaxShips; ++i) {
    uint64_t h = HashText(d["Ships"][i].dump());
    digest.slots[i] = static_cast<uint32_t>(h ^ (h >> 32));
  }
  return digest;
}
