// Tile layers: pan, auto pan and its interpolation, the tile size and the
// editing overlays.

#include "K2D/k2dTileLayer.h"

#include <cmath>

#include "console/console.h"
#include "math/mMathFn.h"

void k2dTileLayer::integrateObject(F32 sceneTime, F32 elapsedTime)
{
   // The pan is never wrapped back: getters and files carry it as it grows,
   // up to the largest float (where it stops rather than turn infinite).
   const k2dVector panned = mPanPosition + mAutoPan * elapsedTime;
   if (mFabs(mAutoPan.x) >= 0.0001f && std::isfinite(panned.x))
      mPanPosition.x = panned.x;
   if (mFabs(mAutoPan.y) >= 0.0001f && std::isfinite(panned.y))
      mPanPosition.y = panned.y;

   if (mCursorIconActive)
   {
      mCursorBlinkTimer -= elapsedTime;
      if (mCursorBlinkTimer <= 0.0f)
      {
         mCursorShown = !mCursorShown;
         mCursorBlinkTimer = mCursorBlinkTime;
      }
   }

   updateTickScrollPosition();
   Parent::integrateObject(sceneTime, elapsedTime);
}

void k2dTileLayer::interpolateTick(F32 timeDelta)
{
   mRenderScroll = mPostTickScroll * (1.0f - timeDelta) + mPreTickScroll * timeDelta;
   Parent::interpolateTick(timeDelta);
}

void k2dTileLayer::resetTickScrollPositions()
{
   mPreTickScroll = mPanPosition;
   mPostTickScroll = mPanPosition;
   mRenderScroll = mPanPosition;
}

void k2dTileLayer::updateTickScrollPosition()
{
   mPreTickScroll = mPostTickScroll;
   mPostTickScroll = mPanPosition;
   mRenderScroll = mPreTickScroll;
}

// A pan or auto pan that is not a finite number (not-a-number or an
// infinity, which a script gets from "nan" or "inf" or from a number too
// large for a float) is refused with the setter's warning and the old value
// kept: the grid could not be placed by it.

void k2dTileLayer::setPanPosition(const k2dVector& pan)
{
   if (!std::isfinite(pan.x) || !std::isfinite(pan.y))
   {
      Con::warnf("k2dTileLayer::setPanPosition() - Invalid pan position! (%f, %f)", pan.x, pan.y);
      return;
   }
   mPanPosition = pan;
   resetTickScrollPositions();
}

void k2dTileLayer::setAutoPan(const k2dVector& autoPan)
{
   if (!std::isfinite(autoPan.x) || !std::isfinite(autoPan.y))
   {
      Con::warnf("k2dTileLayer::setAutoPan() - Invalid auto pan! (%f, %f)", autoPan.x, autoPan.y);
      return;
   }
   mAutoPan = autoPan;
}

void k2dTileLayer::setAutoPanPolar(F32 angle, F32 speed)
{
   const F32 radians = mDegToRad(std::fmod(angle, 360.0f));
   const k2dVector autoPan(mSin(radians) * speed, -mCos(radians) * speed);
   if (!std::isfinite(autoPan.x) || !std::isfinite(autoPan.y))
   {
      Con::warnf("k2dTileLayer::setAutoPanPolar() - Invalid auto pan! (angle %f, speed %f)", angle, speed);
      return;
   }
   mAutoPan = autoPan;
}

bool k2dTileLayer::setTileSize(const k2dVector& size, const char* method)
{
   // Drawing, picking and collision queries divide by the tile size.
   if (!(size.x > 0.0f) || !(size.y > 0.0f))
   {
      Con::warnf("k2dTileLayer::%s() - Invalid Tile Size [%f/%f]; sizes must be above zero!", method, size.x,
                 size.y);
      return false;
   }
   mTileSizeX = size.x;
   mTileSizeY = size.y;
   updateTileSizes();
   return true;
}

bool k2dTileLayer::setTileIcons(const char* imageMapName)
{
   k2dImageMapDatablock* imageMap = dynamic_cast<k2dImageMapDatablock*>(Sim::findObject(imageMapName));
   if (!k2dCheckDatablock(imageMap))
   {
      Con::warnf("k2dTileLayer::setTileIcons() - k2dImageMapDatablock Datablock is invalid! (%s)", imageMapName);
      return false;
   }
   const U32 frames = imageMap->getImageMapFrameCount();
   if (frames < 2)
   {
      Con::warnf("k2dTileLayer::setTileIcons() - Invalid Number of Frames available %d; require at least %d! (%s)",
                 (S32)frames, 2, imageMapName);
      return false;
   }
   mTileIcons = imageMap;
   return true;
}

void k2dTileLayer::setCursorIconActive(bool status, F32 blinkTime)
{
   mCursorBlinkTime = blinkTime;
   mCursorBlinkTimer = blinkTime;
   mCursorIconActive = status;
   mCursorShown = true;
}

void k2dTileLayer::setCursorPosition(U32 x, U32 y)
{
   mCursorBlinkTimer = mCursorBlinkTime;
   mCursorShown = true;
   mCursorX = x;
   mCursorY = y;
}
