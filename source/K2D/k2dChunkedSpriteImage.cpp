/*
 * Loads a tiled texture by file name and ties the datablock's validity to the result. Loading
 * precedes the base onAdd, which would otherwise mark a failed image valid.
 */
#include "K2D/k2dChunkedSpriteImage.h"

#include "console/console.h"
#include "console/consoleTypes.h"

IMPLEMENT_CO_DATABLOCK_V1(k2dChunkedImageDatablock);

k2dChunkedImageDatablock::k2dChunkedImageDatablock() : mImageName(StringTable->insert("")) {}

void k2dChunkedImageDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("imageName", TypeFilename, Offset(mImageName, k2dChunkedImageDatablock));
}

bool k2dChunkedImageDatablock::onAdd()
{
   calculateChunkedImage();
   if (!getIsValid())
      return false;
   return Parent::onAdd();
}

void k2dChunkedImageDatablock::calculateChunkedImage()
{
   // Cleared before loading, so after a failed reload sprites holding this datablock stop drawing
   // it.
   setIsValid(false);
   mChunkedTexture = ChunkedTextureHandle(mImageName);
   if (!mChunkedTexture.isValid())
   {
      Con::warnf("k2dChunkedImageDatablock::calculateChunkedImage() - Failed to load Chunked-Image!");
      return;
   }
   setIsValid(true);
}
