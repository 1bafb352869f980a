#include "sound/listener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/geometry.h"
#include "core/view.h"
#include "platform/kit.h"
#include "platform/scan_codes.h"

namespace {

constexpr int NoticeFrames = 45;

struct Start {
  Sound sound;
  Placement at;
};

int Number(Sound s) {
  return static_cast<int>(s);
}

// Heard at the player's own craft, in the middle.
Placement Here(Sound s) {
  return {InfoOf(s).volume, 0};
}

// PlaceSound gives volume 0 for out of hearing; dropped here, such a sound takes no voice and none
// of the frame's starts.
void Candidate(std::vector<Start>& starts, Sound s, Placement at) {
  if (at.volume > 0)
    starts.push_back({s, at});
}

// The reports the view's crew member has on its message line: its time and
// its text, or 0 and none in player 1's view.
int16_t CrewMsgTimeOf(const World& w, const View& view) {
  return view.player == 1 ? int16_t{0} : w.CrewMsgTime[view.player];
}
const std::string& CrewMsgTextOf(const World& w, const View& view) {
  static const std::string none;
  return view.player == 1 ? none : w.CrewMsgText[view.player];
}

void FlightChanges(const World& w, const Listener& l,
                   std::vector<Start>& starts) {
  const View view = ViewOf(w);
  bool saidOtherwise = false;  // a docking or departure has its own sound
  for (const Start& s : starts)
    saidOtherwise |= s.sound == Sound::Docked || s.sound == Sound::WarpOut;
  const bool newText = w.MsgText != l.msgText;
  if (w.MsgTime > 0 && (w.MsgTime > l.msgTime || newText)) {
    if (w.MsgText == "MISSION COMPLETE") {
      if (newText)
        Candidate(starts, Sound::MissionComplete, Here(Sound::MissionComplete));
    } else if (!saidOtherwise) {
      Candidate(starts, Sound::Message, Here(Sound::Message));
    }
  }
  const int16_t crewTime = CrewMsgTimeOf(w, view);
  if (crewTime > 0 &&
      (crewTime > l.crewMsgTime || CrewMsgTextOf(w, view) != l.crewMsgText))
    Candidate(starts, Sound::Message, Here(Sound::Message));
  if (view.target != l.target)
    Candidate(starts, Sound::Target, Here(Sound::Target));
}

void ScreenChanges(const World& w, const Listener& l,
                   std::vector<Start>& starts) {
  // The button as the frame polled it (the live one already holds the next
  // frame's), so that the click sounds with the frame that acts on it.
  if (w.MouseLv != 0 && !l.mouseHeld)
    Candidate(starts, Sound::Click, Here(Sound::Click));
  const bool typing = w.CurrentScreen == Screen::Editor ||
                      w.CurrentScreen == Screen::SaveScreen;
  if (typing && w.EditText != l.editText)
    Candidate(starts, Sound::Key, Here(Sound::Key));
}

// The ships that warped in out of hearing and have now come within it.
void Arrivals(const World& w, Listener& l, std::vector<Start>& starts) {
  for (int n = 1; n <= MaxShips; ++n) {
    if (!l.arriving[static_cast<size_t>(n)])
      continue;
    const float type = w.ShipType[n];
    if (type == NoShip || type == InertType) {
      l.arriving[static_cast<size_t>(n)] = false;
      continue;
    }
    const Placement at = PlaceSound(w, Sound::WarpIn, w.ShipX[n], w.ShipY[n]);
    if (at.volume > 0) {
      Candidate(starts, Sound::WarpIn, at);
      l.arriving[static_cast<size_t>(n)] = false;
    }
  }
}

// The engines of the craft seen hum louder and higher with its speed;
// silent off the flight, while it is paused, and once a held ship has left
// the flight.
void Engines(const World& w, bool flying) {
  const View view = ViewOf(w);
  if (view.player != 1 && !view.inFlight)
    flying = false;
  const int speed = std::clamp<int>(view.speed, 0, 80);
  if (flying)
    LoopSound(Number(Sound::Engine),
              InfoOf(Sound::Engine).volume / 2 + speed / 3,
              70 + speed * 120 / 80);
  else
    LoopSound(Number(Sound::Engine), 0, 100);
}

// Loudest first, so that the limits drop the sounds least heard.
void StartSounds(Listener& l, std::vector<Start>& starts) {
  // Stable, so sounds of equal volume keep the order in which they were gathered, events before
  // changes.
  std::stable_sort(
      starts.begin(), starts.end(),
      [](const Start& a, const Start& b) { return a.at.volume > b.at.volume; });
  int started = 0;
  for (const Start& s : starts) {
    if (started == MaxStartsPerFrame)
      break;
    // A voice is free once its end frame is reached: a sound of 30 frames started in frame 100
    // frees its voice in frame 130.
    auto& voices = l.voiceEnds[static_cast<size_t>(Number(s.sound))];
    auto free = std::find_if(voices.begin(), voices.end(),
                             [&](uint64_t end) { return end <= l.frame; });
    // With its voices all busy the sound is skipped without counting as a start, which leaves room
    // for a quieter one of another kind.
    if (free == voices.end())
      continue;
    *free = l.frame + static_cast<uint64_t>(InfoOf(s.sound).frames);
    PlaySound(Number(s.sound), s.at.volume, s.at.pan);
    ++started;
  }
}

void Remember(const World& w, Listener& l) {
  const View view = ViewOf(w);
  l.screen = w.CurrentScreen;
  l.target = view.target;
  l.crewMsgTime = CrewMsgTimeOf(w, view);
  if (l.crewMsgText != CrewMsgTextOf(w, view))
    l.crewMsgText = CrewMsgTextOf(w, view);
  l.msgTime = w.MsgTime;
  if (l.msgText != w.MsgText)
    l.msgText = w.MsgText;
  if (l.editText != w.EditText)
    l.editText = w.EditText;
  l.mouseHeld = w.MouseLv != 0;
}

}  // namespace

Placement PlaceSound(const World& w, Sound sound, float x, float y) {
  const float zoom = w.Zoom > 0 ? w.Zoom : 1;
  const float halfW = (ScreenW / 2.0f) / zoom;
  const float halfH = (ScreenH / 2.0f) / zoom;
  const float reachX = halfW + HearingMargin / zoom;
  const float reachY = halfH + HearingMargin / zoom;
  const View view = ViewOf(w);
  const float dx = x - view.x;
  const float dy = y - view.y;
  if (!(std::fabs(dx) <= reachX && std::fabs(dy) <= reachY))
    return {0, 0};
  // From full at the craft to a quarter at the edge of hearing.
  const float far = std::min(1.0f, Length(dx / reachX, dy / reachY));
  const int volume =
      static_cast<int>(std::lround(InfoOf(sound).volume * (1 - 0.75f * far)));
  const int pan = static_cast<int>(
      std::lround(std::clamp(dx / halfW, -1.0f, 1.0f) * 80.0f));
  return {std::max(volume, 1), pan};
}

void LoadSounds() {
  // A name's place in this list is the number later given to PlaySound, so SoundTable must keep
  // the order of Sound.
  std::vector<std::string> names;
  names.reserve(SoundTable.size());
  for (const SoundInfo& s : SoundTable)
    names.emplace_back(s.name);
  SoundLoad(names);
}

void SetSoundSetting(Listener& l, bool on) {
  l.on = on;
  SoundSwitch(on);
}

void HearFrame(World& w, Listener& l) {
  ++l.frame;
  const bool switchHeld = KeyDown(Scan::F9) != 0;
  if (switchHeld && !l.switchHeld && l.available) {
    SetSoundSetting(l, !l.on);
    ShowNotice(l.on ? "SOUND ON" : "SOUND OFF", NoticeFrames);
  }
  l.switchHeld = switchHeld;

  const bool flying = w.CurrentScreen == Screen::Mission;
  // Arrivals are waited for within one flight, and only with sound on.
  if (!l.on || !flying || l.screen != Screen::Mission)
    l.arriving.fill(false);
  if (l.on) {
    std::vector<Start> starts;
    starts.reserve(static_cast<size_t>(w.Heard.count) + 4);
    for (int i = 0; i < w.Heard.count; ++i) {
      const SoundEvent& e = w.Heard.list[static_cast<size_t>(i)];
      const Placement at = PlaceSound(w, e.sound, e.x, e.y);
      if (e.sound == Sound::WarpIn && at.volume == 0 && flying && e.slot >= 1 &&
          e.slot <= MaxShips)
        l.arriving[static_cast<size_t>(e.slot)] = true;
      Candidate(starts, e.sound, at);
    }
    if (flying)
      Arrivals(w, l, starts);
    // Changes are told from the frame before only within one screen, so
    // that entering a mission or the editor is not heard as a message.
    if (flying && l.screen == Screen::Mission)
      FlightChanges(w, l, starts);
    if (!flying && l.screen == w.CurrentScreen)
      ScreenChanges(w, l, starts);
    StartSounds(l, starts);
  }
  Engines(w, flying && w.Heard.flown);
  w.Heard.count = 0;
  w.Heard.flown = false;
  Remember(w, l);
}
