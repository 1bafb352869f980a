#include "runner/state_dump.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "runner/snapshot_visitors.h"

using nlohmann::ordered_json;

namespace {

// The one list of what a dump holds, in the order of the world's own
// declaration. Two visitors walk it: one builds the JSON, the other hashes
// the same values in binary (a digest is taken every 30 frames of a
// recording and must cost far less than a frame). The world snapshot's
// writer and reader walk it too (runner/snapshot_visitors.h), over every
// field whatever its value.
template <typename V>
constexpr bool ListsEverything = requires {
  V::listsEverything;
};

#define FIELD(name) v(#name, w.name)
#define SLOT_FIELD(name) v(#name, w.name[i])

template <typename W, typename V>
void VisitShip(W& w, int i, V& v) {
  SLOT_FIELD(ShipX);
  SLOT_FIELD(ShipY);
  SLOT_FIELD(ShipType);
  SLOT_FIELD(ShipAngle);
  SLOT_FIELD(ShipOrders);  // indexed by line number; line 0 is never used
  SLOT_FIELD(ShipPc);
  SLOT_FIELD(ShipOrderState);
  SLOT_FIELD(ShipCargo);
  SLOT_FIELD(ShipHealth);
  SLOT_FIELD(ShipName);
  SLOT_FIELD(ShipAlleg);
  SLOT_FIELD(ShipShield);
  SLOT_FIELD(ShipFireDelay);
}

template <typename W, typename V>
void VisitShot(W& w, int i, V& v) {
  SLOT_FIELD(ShotX);
  SLOT_FIELD(ShotY);
  SLOT_FIELD(ShotAngle);
  SLOT_FIELD(ShotSide);
  SLOT_FIELD(ShotTtl);
  SLOT_FIELD(ShotSpeed);
  SLOT_FIELD(ShotTarget);
}

template <typename W, typename V>
void VisitBoom(W& w, int i, V& v) {
  SLOT_FIELD(BoomX);
  SLOT_FIELD(BoomY);
  SLOT_FIELD(BoomFrame);
  SLOT_FIELD(BoomShrink);
}

template <typename W, typename V>
void VisitStar(W& w, int i, V& v) {
  SLOT_FIELD(StarX);
  SLOT_FIELD(StarY);
  SLOT_FIELD(StarZ);
}

// The crew of a network game. The dump and the digest list it only when
// someone holds a ship, so that a world of single play dumps and digests as
// it did before there was a crew; the snapshot always holds it.
template <typename W, typename V>
void VisitCrew(W& w, V& v) {
  FIELD(CrewSlot);
  FIELD(CrewKeys);
  FIELD(CrewSpeed);
  FIELD(CrewTarget);
  FIELD(CrewTorps);
  FIELD(CrewKeyDelay);
  FIELD(CrewStatusKey);
  FIELD(CrewMsgText);
  FIELD(CrewMsgTime);
}

bool CrewSeated(const World& w) {
  return std::any_of(w.CrewSlot.begin(), w.CrewSlot.end(),
                     [](int16_t s) { return s != 0; });
}

template <typename W, typename V>
void VisitWorld(W& w, V& v) {
  v("CurrentScreen", w.CurrentScreen);
  v.Records("Ships", MaxShips, [&](int i, V& r) { VisitShip(w, i, r); });
  FIELD(Objective);
  FIELD(Tok);
  v.Records("Shots", 100, [&](int i, V& r) { VisitShot(w, i, r); });
  v.Records("Booms", MaxBooms, [&](int i, V& r) { VisitBoom(w, i, r); });
  FIELD(BoomTick);
  v.Records("Stars", MaxStars, [&](int i, V& r) { VisitStar(w, i, r); });

  FIELD(PlayerClass);
  FIELD(PlayerAngle);
  FIELD(PlayerSpeed);
  FIELD(PlayerShield);
  FIELD(PlayerHull);
  FIELD(PlayerTorps);
  FIELD(CamX);
  FIELD(CamY);
  FIELD(Zoom);
  FIELD(TargetSlot);
  FIELD(StatusKey);
  FIELD(KeyDelay);
  if (!ListsEverything<V> && CrewSeated(w))
    VisitCrew(w, v);

  FIELD(MissionOutcome);
  FIELD(DoneCountdown);
  FIELD(OpenObjectives);
  FIELD(MissionSecs);
  FIELD(NextSecond);
  // Listed only when it is not 0: a world no pause left behind dumps and
  // digests as it did before the lag was kept, so that the players' stored
  // recordings and the expected regression dumps still hold. A lag changes
  // when the mission's seconds come, so any other value must show.
  if (w.ClockLag != 0 || ListsEverything<V>)
    FIELD(ClockLag);
  FIELD(MsgText);
  FIELD(MsgTime);
  v("StepLen", w.CurrentShipStep);  // the key the dumps have always used
  FIELD(PreviewAngle);

  FIELD(CampaignNo);
  FIELD(MissionNo);
  FIELD(InMission);
  FIELD(MenuResult);

  FIELD(MissionPicked);
  FIELD(MouseXv);
  FIELD(MouseYv);
  FIELD(MouseLv);
  FIELD(MouseRv);
  FIELD(MenuPage);
  FIELD(MenuHover);
  FIELD(SubItem);
  FIELD(BriefLines);
  FIELD(BriefSection);
  FIELD(ListTop);
  FIELD(ArrowDelay);

  FIELD(EdSel);
  FIELD(EdMoving);
  FIELD(EdShowObjectives);
  FIELD(EdTyping);
  FIELD(EdLine);
  FIELD(EdPage);
  FIELD(EditText);
  FIELD(FileCount);
  // Only the names found by the last search; the rest of the table is stale.
  int files = std::clamp<int>(w.FileCount, 0, MaxFiles);
  v.List("FileList", w.FileList.data(), files + 1);

  v("RndState", w.Rnd.State);
}

template <typename V>
void VisitState(const World& w, uint64_t tick, V& v) {
  v("Tick", tick);
  VisitWorld(w, v);
}

#undef FIELD
#undef SLOT_FIELD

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

ordered_json Value(Screen screen) {
  return ScreenName(screen);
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

struct JsonWriter {
  ordered_json out = ordered_json::object();

  template <typename T>
  void operator()(const char* name, const T& value) {
    out[name] = Value(value);
  }
  void List(const char* name, const std::string* first, int count) {
    ordered_json a = ordered_json::array();
    for (int i = 0; i < count; ++i)
      a.push_back(Value(first[i]));
    out[name] = a;
  }
  template <typename Each>
  void Records(const char* name, int last, Each each) {
    ordered_json table = ordered_json::array();
    for (int i = 0; i <= last; ++i) {
      JsonWriter record;
      each(i, record);
      table.push_back(std::move(record.out));
    }
    out[name] = std::move(table);
  }
};

struct Hasher {
  uint64_t hash = 0xcbf29ce484222325ull;
  std::array<uint32_t, MaxShips + 1>* slots = nullptr;  // filled from Ships

  void Bytes(const void* data, size_t size) {
    hash = Fnv1a64(data, size, hash);
  }
  template <typename T>
  void operator()(const char*, const T& number) {
    Bytes(&number, sizeof number);
  }
  void operator()(const char* name, Screen screen) {
    (*this)(name, std::string(ScreenName(screen)));
  }
  void operator()(const char*, const std::string& text) {
    uint64_t size = text.size();
    Bytes(&size, sizeof size);
    Bytes(text.data(), text.size());
  }
  template <typename T, size_t N>
  void operator()(const char* name, const std::array<T, N>& table) {
    for (const T& e : table)
      (*this)(name, e);
  }
  void List(const char* name, const std::string* first, int count) {
    for (int i = 0; i < count; ++i)
      (*this)(name, first[i]);
  }
  template <typename Each>
  void Records(const char* name, int last, Each each) {
    for (int i = 0; i <= last; ++i) {
      Hasher record;
      each(i, record);
      Bytes(&record.hash, sizeof record.hash);
      if (slots && std::string_view(name) == "Ships")
        (*slots)[i] = static_cast<uint32_t>(record.hash ^ (record.hash >> 32));
    }
  }
};

}  // namespace

void VisitSnapshot(const World& w, SnapshotWriter& out) {
  VisitWorld(w, out);
  VisitCrew(w, out);
}

void VisitSnapshot(World& w, SnapshotReader& in) {
  VisitWorld(w, in);
  VisitCrew(w, in);
}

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
  JsonWriter json;
  VisitState(w, tick, json);
  // The kit's record, not the world's: listed in the dump so that a run can
  // show a hit was heard, and left out of the digest, which is the world's.
  ordered_json sounds = ordered_json::array();
  for (const StartedSound& s : SoundsStarted())
    sounds.push_back(
        {{"Name", SoundName(s.sound)}, {"Volume", s.volume}, {"Pan", s.pan}});
  json.out["Sounds"] = std::move(sounds);
  return json.out.dump(indented ? 1 : -1);
}

WorldDigest DigestWorld(const World& w, uint64_t tick) {
  WorldDigest digest;
  Hasher hasher;
  hasher.slots = &digest.slots;
  VisitState(w, tick, hasher);
  digest.overall = hasher.hash;
  digest.slots[0] = 0;
  return digest;
}
