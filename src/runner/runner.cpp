#include "runner/runner.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>

#include "core/fatal.h"
#include "core/world.h"
#include "core/world_init.h"
#include "flight/flight.h"
#include "flight/news_lines.h"
#include "platform/file_io.h"
#include "platform/kit_internal.h"
#include "platform/scan_codes.h"
#include "runner/autopilot.h"
#include "runner/input_script.h"
#include "runner/net_session.h"
#include "runner/options.h"
#include "runner/screenshot.h"
#include "runner/state_dump.h"
#include "sound/listener.h"

namespace {

constexpr uint64_t DigestEvery = 30;

// The run's outputs are put in place whole once it is complete, so that a
// run that dies leaves no half file behind. Opening one is where a name that
// cannot be written is refused, before the game starts.
void OpenOutput(OutputFile& out, const std::string& file) {
  if (const FileResult opened = out.Open(file); !opened)
    throw FatalError{file + ": " + opened.reason, 2, true};
}

bool CloseOutput(OutputFile& out, std::string& error) {
  const FileResult done = out.Commit();
  if (!done)
    error = out.Path() + ": " + done.reason;
  return static_cast<bool>(done);
}

struct Session {
  World* w = nullptr;
  const Options* options = nullptr;
  const Backend* inner = nullptr;
  Backend wrapper{};
  bool windowed = false;

  // Input from a script or a recording instead of the devices.
  bool scripted = false;
  bool playback = false;  // --playdemo or --timedemo: digests are checked
  std::string scriptFile;
  Script script;
  size_t nextEvent = 0;
  size_t nextDigest = 0;

  // The input as it stood before this tick's reading of the devices: what a
  // replay holds before it applies the events stamped with this tick.
  KitInput beforePump;
  // The flight keys this machine's script and pilot held. In a network
  // game the frames run on player 1's keys instead, which the script must
  // not see as its own.
  uint16_t localKeys = 0;
  bool networked = false;

  bool recording = false;
  OutputFile record;

  bool dumping = false;
  OutputFile dump;

  bool digesting = false;  // --frame-digests
  OutputFile frameDigests;

  // Set when the runner or the window ended the run in the middle of a tick
  // (rather than the game returning from its main loop after one).
  bool quitInTick = false;

  // --autopilot: the pilot holds the keys while a mission is flown.
  bool piloting = false;
  int pilotFrames = 0;
  PilotMemory pilotMemory;

  // F12 on the devices at the last pump and the one before: the player's
  // screenshot key, whatever a replay holds.
  bool screenshotKey = false;
  bool screenshotKeyWas = false;

  bool drifted = false;  // the drift was reported where it happened
  bool closed = false;   // the window was closed: a playback stopped early
  std::vector<bool> shotReached;  // taken, or failed at its tick
  double startSeconds = 0;

  Listener listener;  // what the player hears, decided once a tick
  std::function<void(bool on)> soundSwitched;
  bool news = true;  // the lines over the picture of what happened
};

// The one running session: the backend wrapper is a table of plain function
// pointers and reaches its session through this.
std::unique_ptr<Session> session;

void Pump() {
  Session& s = *session;
  s.beforePump = Kit().input;
  try {
    s.inner->pump();
  } catch (const ProgramQuit&) {
    s.quitInTick = true;
    s.closed = true;
    throw;
  }
  s.screenshotKeyWas = s.screenshotKey;
  s.screenshotKey = Kit().input.held[Scan::F12] != 0;
  // A window still has to be pumped to stay responsive and to be closed,
  // but in a replay what it read from the devices does not count.
  if (s.scripted) {
    Kit().input = s.beforePump;
    if (s.networked)
      HoldActionKeys(Kit().input, s.localKeys);
  }
}

// The other players of a network game, as a recording or a script holds
// them. A seat the mission cannot give is the recording's fault.
void ApplyCrewEvent(Session& s, const ScriptEvent& e) {
  World& w = *s.w;
  if (e.kind == EventKind::Crew) {
    w.CrewKeys[e.code] = static_cast<uint16_t>(e.x);
    return;
  }
  std::string why;
  if (!SeatCrew(w, {e.code, e.down, e.x}, why))
    throw FatalError{
        s.scriptFile + ": at tick " + std::to_string(e.tick) + ": " + why, 1,
        true};
}

// Applies the events in force at `tick`; true when one of them is quit.
bool ApplyEventsUpTo(Session& s, uint64_t tick) {
  bool quit = false;
  auto& events = s.script.events;
  for (; s.nextEvent < events.size() && events[s.nextEvent].tick <= tick;
       ++s.nextEvent) {
    const ScriptEvent& e = events[s.nextEvent];
    if (e.kind == EventKind::Crew || e.kind == EventKind::Seat)
      ApplyCrewEvent(s, e);
    else if (!ApplyEvent(e, Kit().input))
      quit = true;
  }
  return quit;
}

void RecordLine(Session& s, const std::string& line);

// A tick of a network game: the frames to come run on every player's keys.
void NetworkTick(Session& s, uint64_t tick) {
  std::vector<std::string> lines;
  NetTickIo io;
  io.input = &Kit().input;
  io.shown = &s.beforePump;
  io.record = s.recording ? &lines : nullptr;
  if (s.windowed)
    io.waiting = [&s] {
      s.inner->present();
      const KitInput keep = Kit().input;
      s.inner->pump();
      Kit().input = keep;
    };
  NetTick(*s.w, tick, io);
  for (const std::string& line : lines)
    RecordLine(s, line);
}

void RecordLine(Session& s, const std::string& line) {
  s.record.Write(line);
  s.record.Write("\n");
}

void RecordChanges(Session& s, const KitInput& before, uint64_t tick) {
  for (const ScriptEvent& e : InputChanges(before, Kit().input, tick))
    RecordLine(s, FormatEvent(e));
}

ScriptDigest DigestNow(const Session& s, uint64_t tick) {
  return {tick, DigestWorld(*s.w, tick), true};
}

// The message for a replay whose world differs from the recording's.
std::string Drift(const Session& s, const ScriptDigest& recorded,
                  const WorldDigest& now, const std::string& where) {
  std::string slots;
  int count = 0;
  for (int i = 1; recorded.hasSlots && i <= MaxShips; ++i)
    if (recorded.digest.slots[i] != now.slots[i])
      slots += (count++ ? ", " : "") + std::to_string(i);
  std::string which = count == 0   ? "the world differs outside the ship slots"
                      : count == 1 ? "ship slot " + slots + " differs"
                                   : "ship slots " + slots + " differ";
  return s.scriptFile + ": the replay drifts from the recording " + where +
         ": " + which;
}

void CheckDigests(Session& s, uint64_t tick) {
  auto& digests = s.script.digests;
  while (s.nextDigest < digests.size() && digests[s.nextDigest].tick <= tick) {
    const ScriptDigest& recorded = digests[s.nextDigest++];
    if (recorded.tick != tick)
      continue;  // stamped inside a skipped stretch
    WorldDigest now = DigestWorld(*s.w, tick);
    if (now.overall == recorded.digest.overall)
      continue;
    s.drifted = true;
    throw FatalError{Drift(s, recorded, now, "at tick " + std::to_string(tick)),
                     1, true};
  }
}

void Screenshot(const std::string& file) {
  std::string error;
  if (!WritePng(file, ScreenRgb(Kit().layers[0], Kit().shown), error))
    throw FatalError{error, 1, true};
}

// F12: a picture that cannot be written is not worth the game (or the
// mission being edited); it is reported and play goes on.
void PlayersScreenshot() {
  std::string error;
  if (!WritePng(NextScreenshotName("."),
                ScreenRgb(Kit().layers[0], Kit().shown), error))
    std::cerr << error << "\n";
}

void TakeScreenshotsDue(Session& s, uint64_t tick) {
  const auto& shots = s.options->screenshots;
  for (size_t i = 0; i < shots.size(); ++i) {
    if (s.shotReached[i] || shots[i].first != static_cast<long>(tick))
      continue;
    // Its tick was reached: a picture that cannot be written is reported
    // here, not once more at the end as a tick the run never reached.
    s.shotReached[i] = true;
    Screenshot(shots[i].second);
  }
}

// A line a frame, cheap enough for every frame of a long run: two builds
// that show the same world and the same picture write the same file, and
// the first line that differs names the frame and which of the two it is.
void WriteFrameDigest(Session& s, uint64_t tick) {
  const std::vector<uint8_t> rgb = ScreenRgb(Kit().layers[0], Kit().shown);
  char line[64];
  std::snprintf(
      line, sizeof line, "%llu %016llx %016llx\n",
      static_cast<unsigned long long>(tick),
      static_cast<unsigned long long>(DigestWorld(*s.w, tick).overall),
      static_cast<unsigned long long>(Fnv1a64(rgb.data(), rgb.size())));
  s.frameDigests.Write(line);
}

// The pilot's keys for the next frame of a mission; its keys are let go when
// the mission is over. They go through the kit's input as a player's would,
// so a recording holds them and replays without the pilot.
void Autopilot(Session& s) {
  const bool flying = s.w->CurrentScreen == Screen::Mission;
  if (!flying) {
    if (s.piloting)
      Kit().input.held.fill(0);
    s.piloting = false;
    return;
  }
  if (!s.piloting) {
    s.pilotFrames = 0;
    s.pilotMemory = {};
  }
  s.piloting = true;
  // The player keeps Esc (to abandon the flight), P (to pause it) and the
  // window's own keys.
  HeldKeys held = PilotKeys(*s.w, s.pilotFrames++, s.pilotMemory);
  for (int key : {Scan::Esc, Scan::P, Scan::F11, Scan::F12})
    held[key] = held[key] || Kit().input.held[key];
  Kit().input.held = held;
}

// The frame's news over the picture, as this machine's player is told it
// (headless the kit shows nothing). An input script runs without it: a
// scripted run is compared picture for picture, the page's canvas with the
// desktop's screen included. Read or not, the list is emptied.
void TellNews(Session& s) {
  constexpr int NewsFrames = 60;
  const bool byScript = s.scripted && !s.playback;
  if (s.news && !byScript) {
    const std::string text =
        NewsNotice(NewsLines(*s.w, s.w->News, s.w->ViewPlayer));
    if (!text.empty())
      ShowNotice(text, NewsFrames);
  }
  s.w->News.count = 0;
}

void AfterTick(uint64_t tick) {
  Session& s = *session;
  const Options& o = *s.options;
  bool quit = s.scripted && ApplyEventsUpTo(s, tick);
  if (o.autopilot)
    Autopilot(s);
  if (s.networked) {
    s.localKeys = ActionKeys(Kit().input);
    NetworkTick(s, tick);
  }
  if (s.playback && o.view > 1)
    s.w->ViewPlayer = static_cast<int16_t>(o.view);
  // Before the dump, which lists the sounds this frame started.
  const bool soundWasOn = s.listener.on;
  HearFrame(*s.w, s.listener);
  if (s.listener.on != soundWasOn && s.soundSwitched)
    s.soundSwitched(s.listener.on);
  TellNews(s);
  if (s.recording) {
    RecordChanges(s, s.beforePump, tick);
    if (tick % DigestEvery == 0)
      RecordLine(s, FormatDigest(DigestNow(s, tick), false));
  }
  if (s.playback)
    CheckDigests(s, tick);
  // A replay shows the recorded F12 presses but takes no pictures for them:
  // only the player watching it does, by pressing F12.
  if (s.windowed && s.screenshotKey && !s.screenshotKeyWas)
    PlayersScreenshot();
  TakeScreenshotsDue(s, tick);
  if (s.dumping && o.dumpEvery > 0 &&
      tick % static_cast<uint64_t>(o.dumpEvery) == 0)
    s.dump.Write(StateText(*s.w, tick, false) + "\n");
  if (s.digesting)
    WriteFrameDigest(s, tick);
  if (o.frames >= 0 && tick >= static_cast<uint64_t>(o.frames))
    quit = true;
  if (quit) {
    s.quitInTick = true;
    throw ProgramQuit{};
  }
}

void CheckOptions(const Options& o) {
  int sources = !o.input.empty() + !o.playdemo.empty() + !o.timedemo.empty();
  if (sources > 1)
    throw FatalError{
        "zorv: --input, --playdemo and --timedemo exclude each other", 2, true};
  if (!o.record.empty() && (!o.playdemo.empty() || !o.timedemo.empty()))
    throw FatalError{"zorv: --record cannot record a playback", 2, true};
  if (o.frames == 0)
    throw FatalError{"zorv: --frames 0: a run shows at least one frame", 2,
                     true};
  if (o.dumpEvery > 0 && o.dumpState.empty())
    throw FatalError{"zorv: --dump-every needs --dump-state FILE", 2, true};
  // A screenshot is written in the middle of the run: a name that cannot
  // take it is refused before the game starts, as the other outputs are.
  for (const auto& shot : o.screenshots)
    if (const FileResult can = CheckOutput(shot.second); !can)
      throw FatalError{shot.second + ": " + can.reason, 2, true};
}

void SetUpClock(Session& s, Options& o) {
  KitState& kit = Kit();
  // Every machine of a network game counts the same clock.
  kit.virtualClock = !s.windowed || s.scripted || s.recording || s.networked;
  if (!o.haveClock && s.script.clock) {
    kit.clockStart = *s.script.clock;
  } else if (!o.haveClock && s.windowed && !s.scripted &&
             (s.recording || s.networked)) {
    // A recorded game runs on a virtual clock so that its mission clock can
    // be replayed; it starts at the real time of day, in whole seconds.
    kit.clockStart = std::floor(s.inner->liveTimeOfDay());
  } else {
    kit.clockStart = o.clock;
  }
  if (o.fly.empty() && s.script.fly)
    o.fly = *s.script.fly;
  if (!o.haveSeed && s.script.seed) {
    o.haveSeed = true;
    o.seed = *s.script.seed;
  }
  if (!o.haveSeed && s.recording) {
    o.haveSeed = true;
    // As start-up would seed from the clock: a recorded run is the run it
    // would have been without the recording.
    o.seed = SeedFromTime(Kit().clockStart);
  }
}

void StartRecording(Session& s, const Options& o) {
  OpenOutput(s.record, o.record);
  RecordLine(s, "# zorv recording");
  RecordLine(s, "seed " + std::to_string(o.seed));
  RecordLine(s, "clock " + FormatClock(Kit().clockStart));
  if (!o.fly.empty())
    RecordLine(s, "fly " + o.fly);
}

}  // namespace

void RunnerSetUp(World& w, Options& options) {
  CheckOptions(options);
  session = std::make_unique<Session>();
  Session& s = *session;
  s.w = &w;
  s.options = &options;
  if (!options.timedemo.empty())
    options.headless = true;
  s.windowed = !options.headless;
  s.inner = s.windowed      ? &WindowBackend()
            : options.paced ? &PacedHeadlessBackend()
                            : &HeadlessBackend();
  s.scriptFile = !options.input.empty()      ? options.input
                 : !options.playdemo.empty() ? options.playdemo
                                             : options.timedemo;
  s.scripted = !s.scriptFile.empty();
  s.playback = s.scripted && options.input.empty();
  s.recording = !options.record.empty();
  s.networked = options.host || !options.join.empty();
  if (s.scripted)
    s.script = LoadScript(s.scriptFile);
  if (s.playback && (s.script.events.empty() ||
                     s.script.events.back().kind != EventKind::Quit)) {
    // A recording cut short ends where its last line does.
    uint64_t last = s.script.events.empty() ? 0 : s.script.events.back().tick;
    if (!s.script.digests.empty())
      last = std::max(last, s.script.digests.back().tick);
    s.script.events.push_back({std::max<uint64_t>(last, 1), EventKind::Quit});
  }
  SetUpClock(s, options);

  s.wrapper = *s.inner;
  s.wrapper.pump = Pump;
  SelectBackend(s.wrapper);
  // Headless, the kit records the sounds and plays none; beside a window
  // SDL2_mixer plays them. --no-sound opens no device and starts nothing.
  SelectAudio(s.windowed && !options.noSound ? WindowAudio() : nullptr);
  s.listener.available = !options.noSound;
  SetSoundSetting(s.listener, !options.noSound);
  s.shotReached.assign(options.screenshots.size(), false);
  if (s.recording)
    StartRecording(s, options);
  s.dumping = !options.dumpState.empty();
  if (s.dumping)
    OpenOutput(s.dump, options.dumpState);
  s.digesting = !options.frameDigests.empty();
  if (s.digesting)
    OpenOutput(s.frameDigests, options.frameDigests);
  s.startSeconds = MonotonicSeconds();
  if (s.networked)
    NetSetUp(w, options);

  Kit().afterTick = AfterTick;
  // Tick 0: the events stamped 0 are in force from the first input read.
  KitInput start = Kit().input;
  // (A script cannot quit at tick 0: its reader refuses that.)
  if (s.scripted)
    ApplyEventsUpTo(s, 0);
  s.localKeys = ActionKeys(Kit().input);
  if (s.recording)
    RecordChanges(s, start, 0);
  TakeScreenshotsDue(s, 0);
}

namespace {

bool FinishRecording(Session& s, uint64_t tick, std::string& error) {
  RecordLine(s, FormatDigest(DigestNow(s, tick), true));
  // A game that left its main loop did so after this tick's frame; the
  // replay must not cut that short, so it ends one tick later and the game
  // returns on its own first.
  RecordLine(s, FormatEvent({s.quitInTick ? tick : tick + 1, EventKind::Quit}));
  return CloseOutput(s.record, error);
}

bool CheckEnd(Session& s, uint64_t tick, std::string& error) {
  if (!s.script.end)
    return true;
  const ScriptDigest& end = *s.script.end;
  WorldDigest now = DigestWorld(*s.w, tick);
  if (end.tick == tick && now.overall == end.digest.overall)
    return true;
  if (end.tick != tick) {
    error = s.scriptFile + ": the replay ended at tick " +
            std::to_string(tick) + ", the recording at tick " +
            std::to_string(end.tick);
  } else {
    error =
        Drift(s, end, now, "at its end (tick " + std::to_string(tick) + ")");
  }
  return false;
}

}  // namespace

void SetRunnerSound(bool on) {
  if (session && session->listener.available)
    SetSoundSetting(session->listener, on);
}

void SetRunnerNews(bool on) {
  if (session)
    session->news = on;
}

bool RunnerSound() {
  return session && session->listener.on;
}

void WhenRunnerSoundSwitched(std::function<void(bool on)> switched) {
  if (session)
    session->soundSwitched = std::move(switched);
}

void RunnerFinish(World& w, const Options& options) {
  if (!session)
    return;
  Session& s = *session;
  Kit().afterTick = nullptr;
  uint64_t tick = Kit().tick;
  double seconds = MonotonicSeconds() - s.startSeconds;
  std::string failures;
  auto fail = [&](const std::string& error) {
    failures += (failures.empty() ? "" : "\n") + error;
  };
  std::string error;
  // A game refused at start-up played no frame: it did not drift from its
  // recording and has no speed to give; its own message says it all.
  const bool played = tick > 0;
  try {
    // Nor did it make a recording worth keeping: one of that name stays.
    if (s.recording && !played)
      s.record.Abandon();
    else if (s.recording && !FinishRecording(s, tick, error))
      fail(error);
    if (s.playback && played && !s.drifted && !s.closed &&
        !CheckEnd(s, tick, error))
      fail(error);
    for (size_t i = 0; i < s.shotReached.size(); ++i)
      if (!s.shotReached[i])
        fail("zorv: no screenshot " + options.screenshots[i].second +
             ": the run ended at tick " + std::to_string(tick) +
             ", before tick " + std::to_string(options.screenshots[i].first));
    if (s.dumping) {
      s.dump.Write(StateText(w, tick, options.dumpEvery <= 0) + "\n");
      if (!CloseOutput(s.dump, error))
        fail(error);
    }
    if (s.digesting && !CloseOutput(s.frameDigests, error))
      fail(error);
  } catch (const FatalError& e) {
    fail(e.message);
  }
  if (!options.timedemo.empty() && played) {
    char line[128];
    std::snprintf(line, sizeof line,
                  "timedemo: %llu frames in %.3f s, %.1f fps",
                  static_cast<unsigned long long>(tick), seconds,
                  seconds > 0 ? static_cast<double>(tick) / seconds : 0.0);
    std::cout << line << "\n";
  }
  if (const std::string figures = NetFinish(); !figures.empty())
    std::cerr << figures << "\n";
  SelectBackend(*s.inner);
  SelectAudio(nullptr);
  session.reset();
  if (!failures.empty())
    throw FatalError{failures, 1, true};
}
