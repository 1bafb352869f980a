// The world as bytes and back: everything the dump and the digest hold,
// and the palette, so that a world restored from a snapshot plays on to the
// same frames as the one it was taken from (the picture banks, shapes and
// tables come from the same game files; the view and the sounds heard are
// each machine's own). The reader takes any bytes: a snapshot that is cut
// short, too long, or holds a value no world can have is refused with the
// reason, and the world is left as it was.
//
// Held: every field of the state dump (runner/state_dump.cpp's list, the
// ones it lists only when set among them), the crew's tables and Pal. The
// tick is not the world's: the caller sends it beside the snapshot.
// Left out, and kept as the restored world has them:
// - the picture banks, ship shapes, per-degree tables and ClassStats: read
//   from the game files, which the players' machines share;
// - ViewPlayer and Heard: each machine's own view and ears; News is
//   emptied and ShotFiredBy set to nobody (the news of who fired them);
// - BriefText: the briefing is read from its file when shown, and no frame
//   after it looks at it;
// - EdKept, EdNotice, EdNoticeTime, EdRecoverySeen: the editor's notes on
//   this machine's files (what it would warn about on leaving, the recovery
//   file it found), which mean nothing on another machine.
// ShipLineWords, the words cut from the order lines, is emptied (it is
// cut again from the lines), and so are the file names after FileCount.
// Values are kept to the bit, NaN and infinities too: a world can come to
// hold them, and the digest tells them apart. Refused as no world's:
// CurrentScreen outside the screens, FileCount outside 0..MaxFiles, EdLine
// outside 1..MaxOrderLines, RndState beyond MaxSeed and a CrewSlot outside
// 0..MaxShips. The kit's palette is not set: that is the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/world.h"

std::vector<uint8_t> WorldSnapshot(const World& w);
bool RestoreWorld(World& w, const std::vector<uint8_t>& snapshot,
                  std::string& error);
