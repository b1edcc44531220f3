#ifndef _KORVANE_GUIFUZZSETUP_H_
#define _KORVANE_GUIFUZZSETUP_H_

// Start-up shared by the fuzz targets of text controls: objects, resources
// and textures without drawing, and a profile in the DejaVu test font.

#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "fuzzSupport.h"
#include "gui/core/guiTypes.h"

namespace fuzzSupport
{
inline GuiControlProfile* initWithTextProfile(S32 fontSize)
{
   initWithObjects();
   gDGLRender = false;
   ResManager::create();
   TextureManager::create();
   GuiControlProfile* profile = new GuiControlProfile;
   profile->registerObject();
   profile->mFontType = StringTable->insert("DejaVu Sans");
   profile->mFontSize = fontSize;
   return profile;
}
}

#endif
