/*
 * Draws a large image that is held as a grid of tiles, fitting the grid to the sprite's four world
 * corners. renderObject divides the sprite into one cell per repeat, renderRegion walks the tiles
 * of a cell, and getChunkStrip works out where each tile lies and how much of its texture is used.
 * The image is held by pointer and checked again at each use. Streams store it by name, so loading
 * looks it up among the registered objects.
 */
#include "K2D/k2dChunkedSprite.h"

#include "K2D/k2dImageMapDatablock.h"
#include "K2D/k2dStreamFrame.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"
#include "core/bitOps.h"
#include "math/mMathFn.h"
#include "platform/platformGL.h"

IMPLEMENT_CONOBJECT(k2dChunkedSprite);

namespace
{
const k2dStreamFrame::Version gVersions[] = {{1, false}};
const k2dStreamFrame gFrame("k2dChunkedSprite", k2dMakeStreamTag("2DCS"), 1, gVersions, 1);

const U32 ChunkSize = ChunkedTextureManager::ChunkSize;

/// The pixel size of the last tile along one side and its texture extent:
/// from the tile's own texture when it has one, else from the image.
void lastTile(U32 imageSize, U32 chunks, U32 textureSize, F32& pixels, F32& extent)
{
   // For an image 600 wide in 3 tiles of 256, 600 - 512 leaves 88 pixels; in a texture padded to
   // 128 the extent is 88 / 128 = 0.6875. The tile count must be at least 1, or the unsigned
   // subtraction wraps.
   const U32 remaining = imageSize - ChunkSize * (chunks - 1);
   const U32 padded = textureSize ? textureSize : getNextPow2(remaining);
   pixels = (F32)remaining;
   extent = (F32)remaining / (F32)padded;
}
}

k2dChunkedSprite::k2dChunkedSprite() : mRepeatX(1), mRepeatY(1), mChunkedSpriteSerialiseID(1) {}

// On failure the sprite keeps the image it had. An empty name fails silently; an unknown, wrongly
// typed or invalid datablock also warns.
bool k2dChunkedSprite::setChunkedImage(const char* chunkedImageName)
{
   if (!chunkedImageName || !*chunkedImageName)
      return false;
   SimObject* found = Sim::findObject(chunkedImageName);
   k2dChunkedImageDatablock* image = dynamic_cast<k2dChunkedImageDatablock*>(found);
   if (!k2dCheckDatablock(image))
   {
      const char* name = found && found->getName() ? found->getName() : "UNKNOWN!";
      Con::warnf("k2dChunkedSprite::setChunkedImage() - k2dChunkedImageDatablock Datablock is invalid! (%s)", name);
      return false;
   }
   mChunkedImage = image;
   return true;
}

k2dChunkedImageDatablock* k2dChunkedSprite::getChunkedImage() const
{
   // Validity is tested on each call, since the datablock may have been removed or have failed a
   // reload after it was assigned.
   k2dChunkedImageDatablock* image = mChunkedImage;
   return k2dCheckDatablock(image) ? image : nullptr;
}

void k2dChunkedSprite::setRepeat(U32 repeatX, U32 repeatY)
{
   if (repeatX == 0 || repeatY == 0)
      Con::warnf("k2dChunkedSprite::setRepeat() - Repeats cannot be less than one!");
   // renderObject divides by the repeats, so neither may ever be stored as 0.
   mRepeatX = repeatX ? repeatX : 1;
   mRepeatY = repeatY ? repeatY : 1;
}

//------------------------------------------------------------------ drawing

void k2dChunkedSprite::getChunkStrip(const ChunkedTextureHandle& texture, const k2dVector region[4], U32 column,
                                     U32 row, ChunkStrip& strip)
{
   // The cast is for the getSubTexture calls below; the handle's image is not changed here.
   ChunkedTextureHandle& tiles = const_cast<ChunkedTextureHandle&>(texture);
   const U32 width = texture.getWidth(), height = texture.getHeight();
   const U32 across = texture.getTextureCountWidth(), down = texture.getTextureCountHeight();
   // The region's edges per image pixel. They are vectors, so a rotated sprite needs no special
   // case. The corner region[2] is not read: the region is taken to be a parallelogram.
   const k2dVector ex = (region[1] - region[0]) * (1.0f / (F32)width);
   const k2dVector ey = (region[3] - region[0]) * (1.0f / (F32)height);

   k2dVector columnWidth = ex * (F32)ChunkSize, rowHeight = ey * (F32)ChunkSize;
   strip.u = strip.v = 1.0f;
   // Must be computed while the steps are still those of full tiles, since all tiles before this
   // one are full. For a region 10 units wide and an image of 600 pixels, column 2 starts at 512 /
   // 60 = 8.53, and its 88 pixels cover the last 1.47.
   const k2dVector origin = region[0] + columnWidth * (F32)column + rowHeight * (F32)row;
   if (column == across - 1)
   {
      F32 pixels;
      lastTile(width, across, tiles.getSubTexture(across - 1, 0).getPaddedWidth(), pixels, strip.u);
      columnWidth = ex * pixels;
   }
   if (row == down - 1)
   {
      F32 pixels;
      lastTile(height, down, tiles.getSubTexture(0, down - 1).getPaddedHeight(), pixels, strip.v);
      rowHeight = ey * pixels;
   }
   // In clip-corner order: origin, across, both, down.
   strip.points[0] = origin;
   strip.points[1] = origin + columnWidth;
   strip.points[2] = origin + columnWidth + rowHeight;
   strip.points[3] = origin + rowHeight;
}

// Expects texturing and blending to be set up by the caller, and binds one texture per tile.
void k2dChunkedSprite::renderRegion(ChunkedTextureHandle& texture, const k2dVector region[4])
{
   const U32 across = texture.getTextureCountWidth(), down = texture.getTextureCountHeight();
   ChunkStrip strip;
   for (U32 row = 0; row < down; row++)
      for (U32 column = 0; column < across; column++)
      {
         getChunkStrip(texture, region, column, row, strip);
         // Referenced for its draw only.
         const TextureHandle tile = texture.getSubTexture(column, row);
         glBindTexture(GL_TEXTURE_2D, tile.getGLName());
         glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
         // Stops at the tile's extents, so the padding of a partly filled last tile is not drawn.
         const k2dImageMapDatablock::cFrameTexelArea area = {0.0f, 0.0f, strip.u, strip.v, strip.u, strip.v};
         k2dDrawFrameStrip(strip.points, area);
      }
}

void k2dChunkedSprite::renderObject(const RectF& view, const RectF& clip)
{
   k2dChunkedImageDatablock* image = getChunkedImage();
   if (!image)
      return;
   ChunkedTextureHandle& texture = image->getChunkedTexture();
   // These checks come before any GL call, so the early returns leave the GL state untouched.
   if (!texture.isValid() || !texture.getTextureCountWidth() || !texture.getTextureCountHeight())
      return;

   glEnable(GL_TEXTURE_2D);
   setBlendOptions();
   if (mRepeatX <= 1 && mRepeatY <= 1)
      renderRegion(texture, mWorldClipCorners);
   else
   {
      const k2dVector& p0 = mWorldClipCorners[0];
      // A cell is a whole copy of the image, so the draws multiply: 4 x 2 repeats of an image of 3
      // x 2 tiles make 48 strips.
      const k2dVector columnStep = (mWorldClipCorners[1] - p0) * (1.0f / (F32)mRepeatX);
      const k2dVector rowStep = (mWorldClipCorners[3] - p0) * (1.0f / (F32)mRepeatY);
      for (U32 row = 0; row < mRepeatY; row++)
         for (U32 column = 0; column < mRepeatX; column++)
         {
            // Worked out from the first corner each time rather than by adding steps up, so
            // rounding errors do not accumulate across the cells.
            const k2dVector corner = p0 + columnStep * (F32)column + rowStep * (F32)row;
            const k2dVector cell[4] = {corner, corner + columnStep, corner + columnStep + rowStep, corner + rowStep};
            renderRegion(texture, cell);
         }
   }
   glDisable(GL_TEXTURE_2D);
   // Reached only after an image was drawn; the early returns above skip the base class's part as
   // well.
   Parent::renderObject(view, clip);
}

//------------------------------------------------------------------ stream

bool k2dChunkedSprite::saveStream(Stream& stream, U32 serialiseId, U32 serialiseKey)
{
   if (!k2dStreamFrame::claimSerialiseId(mChunkedSpriteSerialiseID, serialiseId))
      return true;
   if (!Parent::saveStream(stream, serialiseId, serialiseKey) || !gFrame.writeHeader(stream))
      return false;
   // The flag tells loadStream whether a name follows. The order here (base data, header, flag,
   // name, repeats) must match the reads there.
   const k2dChunkedImageDatablock* image = getChunkedImage();
   if (!stream.write(image != nullptr))
      return false;
   if (image)
      stream.writeString(image->getName());
   return stream.write(mRepeatX) && stream.write(mRepeatY) && stream.getStatus() == Stream::Ok;
}

bool k2dChunkedSprite::loadStream(Stream& stream, k2dSceneGraphBase* scene, tSerialiseList& objects,
                                  bool keepDrawOrder)
{
   if (!Parent::loadStream(stream, scene, objects, keepDrawOrder))
      return false;
   S32 version;
   if (!gFrame.beginLoad(stream, version))
      return false;
   k2dStreamReader read(stream);
   bool hasImage = false;
   char name[256];
   U32 repeatX = 1, repeatY = 1;
   read(hasImage);
   if (hasImage)
      read.string(name);
   read(repeatX);
   read(repeatY);
   // Checked before anything is applied, so a short read leaves the image and repeats as they
   // were, though the base part is already loaded.
   if (!read.ok())
      return gFrame.reportShortRead();
   // The result is ignored on purpose of the format: a name that no longer resolves warns, and the
   // load still succeeds.
   if (hasImage)
      setChunkedImage(name);
   // A repeat with the top bit set is a negative count written as unsigned:
   // less than one, like a negative script value, not billions of cells.
   setRepeat((S32)repeatX < 1 ? 0 : repeatX, (S32)repeatY < 1 ? 0 : repeatY);
   return true;
}

//------------------------------------------------------------------ script

ConsoleMethod(k2dChunkedSprite, setChunkedImage, bool, 3, 3,
              "(chunkedImageName$) - Sets Chunked-Image.\n@return Returns true on success.")
{
   return object->setChunkedImage(argv[2]);
}

ConsoleMethod(k2dChunkedSprite, setRepeat, void, 3, 4,
              "(repeatX / repeatY) - Sets the Repeat X/Y repetition.\n"
              "@param x,y X and Y repeats values as either (\"x y\") or (x,y))\n"
              "@return No return value.")
{
   // Accepts "2 3" as one argument or 2 and 3 as two; a two-word first argument followed by
   // another is refused.
   const U32 words = k2dStringElements::getStringElementCount(argv[2]);
   S32 x, y;
   if (argc == 3 && words == 2)
   {
      x = dAtoi(k2dStringElements::getStringElement(argv[2], 0));
      y = dAtoi(k2dStringElements::getStringElement(argv[2], 1));
   }
   else if (argc == 4 && words == 1)
   {
      x = dAtoi(argv[2]);
      y = dAtoi(argv[3]);
   }
   else
   {
      Con::warnf("k2dChunkedSprite::setRepeat() - Invalid number of parameters!");
      return;
   }
   // Below one is less than one, not a huge unsigned count.
   object->setRepeat(x < 1 ? 0 : (U32)x, y < 1 ? 0 : (U32)y);
}
