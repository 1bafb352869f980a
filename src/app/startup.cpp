#include "app/startup.h"

#include <ostream>
#include <string>

#include "core/banks.h"
#include "core/codes.h"
#include "core/numbers.h"
#include "core/world.h"
#include "core/world_init.h"
#include "editor/editor.h"
#include "flight/flight.h"
#include "frontend/frontend.h"
#include "mission/campaign_log.h"
#include "mission/mission_file.h"
#include "platform/kit.h"
#include "runner/options.h"
#include "sound/listener.h"

namespace {

// Why GfxInit failed, as the kit's own start-up screen put it.
std::string GfxFailure(int result) {
  switch (result) {
    case 1:
      return "A 386 or better CPU is required to run this program!";
    case 2:
      return "Unable to find an expanded memory manager";
    case 3:
      return "Not enough free EMS memory (256000 bytes are required).";
    default: {
      std::string reason = GfxInitError();
      return reason.empty() ? "The display could not be opened." : reason;
    }
  }
}

void FillStarField(World& w) {
  for (int i = 1; i <= MaxStars; ++i) {
    w.StarX[i] = static_cast<float>(IntPart(w.Rnd.Next() * 320.0f));
    w.StarY[i] = static_cast<float>(IntPart(w.Rnd.Next() * 200.0f));
    w.StarZ[i] = static_cast<float>(IntPart(w.Rnd.Next() * 3.0f) + 1);
  }
}

}  // namespace

bool StartUp(World& w, const Options& options, std::ostream& out) {
  out << "Initializing DirectQB..." << std::flush;
  int result = GfxInit(4, 2);
  if (result != 0) {
    out << "error!\n" << GfxFailure(result) << "\n" << std::flush;
    GfxClose();
    return false;
  }
  // Asked only once the kit is known to be up.
  if (MouseDetect() != -1) {
    out << "error!\nA mouse is required!\n" << std::flush;
    GfxClose();
    return false;
  }
  out << "done\n" << std::flush;

  for (int layer = Layers::Compose; layer <= Layers::Spare; ++layer)
    LayerClear(layer);
  LoadFont("BOX.FNT");
  if (!options.noSound)
    LoadSounds();
  uint32_t seed = options.haveSeed ? options.seed : SeedFromTime(TimeOfDay());
  // The tables start afresh; the seed is kept across.
  InitWorld(w);
  w.Rnd.Seed(seed);
  BuildSpriteBanks(w);
  LoadShapes(w);
  FillStarField(w);
  KeyboardInstall();
  w.CampaignNo = 1;
  w.MissionNo = 1;
  LayerClear(Layers::Screen);
  return true;
}

void MainLoop(World& w) {
  for (;;) {
    // The menu and the briefing load pictures of their own; this shows
    // whatever palette the last one left.
    SetPalette(w.Pal);
    FrameRateSet(30);
    if (w.InMission == 0) {
      w.CurrentScreen = Screen::MainMenu;
      w.MenuResult = RunMainMenu(w);
      if (w.MenuResult == MenuChoice::Quit)
        return;
    }
    // Also before the editor, which opens on the mission just loaded.
    LoadMission(w, MissionName(w.CampaignNo, w.MissionNo));
    if (w.MenuResult == MenuChoice::Editor) {
      w.CurrentScreen = Screen::Editor;
      RunEditor(w);
      continue;
    }
    w.CurrentScreen = Screen::Briefing;
    w.MenuResult = RunBriefing(w);
    if (w.MenuResult == MenuChoice::Back) {
      w.InMission = 0;
      continue;
    }
    w.InMission = 1;
    w.CurrentScreen = Screen::Mission;
    RunMission(w);
    if (w.MissionOutcome == Outcome::Completed)
      AdvanceCampaign(w);
  }
}

void ShutDown() {
  GfxClose();
}
