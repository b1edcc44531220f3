#ifndef _KORVANE_TESTS_K2DIMAGEMAPTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DIMAGEMAPTESTSUPPORT_H_

// What the image-map tests share: image files written into a temporary
// resource root, maps declared from script, and the preferences the maps
// read put back to their defaults around each test.

#include <string>

#include "../dgl/textureTestSupport.h"
#include "K2D/k2dImageMapDatablock.h"
#include "console/console.h"
#include "console/simBase.h"

namespace ImageMapTests
{
inline void resetPreferences()
{
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureSize", 0);
   Con::setIntVariable("$pref::K2D::imageMapFixedMaxTextureError", 1);
   Con::setBoolVariable("$pref::K2D::imageMapShowPacking", false);
   Con::setBoolVariable("$pref::K2D::imageMapDumpTextures", false);
   Con::setBoolVariable("$pref::K2D::imageMapEchoErrors", true);
}

/// Declares an image map from script; the registered map or null.
inline k2dImageMapDatablock* declare(const char* name, const std::string& fields)
{
   Con::evaluatef("datablock k2dImageMapDatablock(%s) { %s };", name, fields.c_str());
   k2dImageMapDatablock* map = nullptr;
   Sim::findObject(name, map);
   return map;
}

/// 16 x 16 cells of distinct flat colours.
inline ColorI cellColor(U32 x, U32 y)
{
   return ColorI((U8)(40 + (x / 16) * 50), (U8)(30 + (y / 16) * 90), (U8)((x / 16 + y / 16) % 4 * 60), 255);
}
}

#endif
