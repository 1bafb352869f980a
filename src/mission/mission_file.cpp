#include "mission/mission_file.h"

#include "core/fatal.h"
#include "core/world.h"

std::string MissionFileName(const std::string& name) { return name + ".ZMS"; }
void LoadMission(World&, const std::string&) {}
void SaveMission(const World&, const std::string&) {}
