// The A* path's script interface.

#include "K2D/aStar/pathAStar2d.h"
#include "K2D/k2dStringElements.h"
#include "console/console.h"

#include <cstring>

using k2dStringElements::getStringElementCount;
using k2dStringElements::getStringElementVector;

namespace
{
// The text sits in the console's return buffer, so it outlives this call and callers must not free
// it.
const char* pointText(const k2dVector& point)
{
   char* buffer = Con::getReturnBuffer(256);
   dSprintf(buffer, 256, "%f %f", point.x, point.y);
   return buffer;
}
}

// Script arguments start at argv[2]; a call with two points and true has argc 5, which turns
// corner cutting on and leaves optimise false.
ConsoleMethod(pathAStar2d, calculate, bool, 4, 6, "find(startX / startY, destX / destY) - creates a path")
{
   if (getStringElementCount(argv[2]) < 2 || getStringElementCount(argv[3]) < 2)
   {
      Con::warnf("pathGrid2d::calculate( sX / sy , dX dY ) - Invalid number of parameters!");
      return false;
   }
   const bool cutCorners = argc > 4 && dAtob(argv[4]);
   const bool optimise = argc > 5 && dAtob(argv[5]);
   return object->calculate(getStringElementVector(argv[2]), getStringElementVector(argv[3]), cutCorners, optimise);
}

// Resets only the search state and debug markers; the nodes, steps and distance already found
// stay.
ConsoleMethod(pathAStar2d, clear, bool, 2, 2, "() - Clear Path")
{
   return object->clear();
}

// Index of the last node, so 5 nodes give 4. A failed search leaves the earlier value standing.
ConsoleMethod(pathAStar2d, getSteps, S32, 2, 2, "() - Steps in Path")
{
   return (S32)object->getSteps();
}

ConsoleMethod(pathAStar2d, getDistance, F32, 2, 2, "() - Distance of Path")
{
   return object->getDistance();
}

ConsoleMethod(pathAStar2d, getSplineAngle, S32, 3, 3, "( step ) - Angle at Path Step")
{
   F32 angle;
   // checkDistance turns away negative distances, which the sampler itself would accept. The angle
   // spans 10 units ahead, or behind near the end: at 95 of 100 it compares 85 with 95. Results
   // are never negative, so -1 can only mean failure.
   if (!object->checkDistance(dAtof(argv[2])) || !object->getSplineAngle(dAtof(argv[2]), angle))
      return -1;
   return (S32)angle;
}

ConsoleMethod(pathAStar2d, getLinearAngle, S32, 3, 3, "( step ) - Angle at Path Step")
{
   F32 angle;
   if (!object->checkDistance(dAtof(argv[2])) || !object->getLinearAngle(dAtof(argv[2]), angle))
      return -1;
   return (S32)angle;
}

ConsoleMethod(pathAStar2d, getSplineWorld, const char*, 3, 3, "( distance ) - coord at path step + subStep")
{
   k2dVector point;
   if (!object->checkDistance(dAtof(argv[2])) || !object->getSplineWorld(dAtof(argv[2]), point))
      return "false";
   return pointText(point);
}

ConsoleMethod(pathAStar2d, getLinearWorld, const char*, 3, 3, "( distance ) - coord at path step + subStep")
{
   k2dVector point;
   // Rounded script values may slightly exceed the total: a path of 100 accepts about 100.01 and
   // gives its last node.
   if (!object->checkDistance(dAtof(argv[2])) || !object->getLinearWorld(dAtof(argv[2]), point))
      return "false";
   return pointText(point);
}

ConsoleMethod(pathAStar2d, getNodeWorldCoords, const char*, 3, 3,
              "(nodeIndex) -- returns the world Coordinates of a node")
{
   const S32 index = dAtoi(argv[2]);
   k2dVector world;
   // The sign is tested before the cast, which would turn -1 into a huge index.
   if (index < 0 || !object->getNodeWorldCoords((U32)index, world))
   {
      Con::errorf("pathAStart2d::getNodeWorldCoords() -- node (%i) does not exist!", index);
      return "InvalidNode";
   }
   char* buffer = Con::getReturnBuffer(64);
   dSprintf(buffer, 64, "%f %f", world.x, world.y);
   return buffer;
}

ConsoleMethod(pathAStar2d, getPathCoordsList, const char*, 2, 2,
              "returns a list of all node coordinates in world space")
{
   // As long as the path needs: a long path does not fit a fixed buffer.
   const std::string text = object->getPathCoordsList();
   // The extra byte holds the terminator, so a path without nodes returns an empty string.
   char* buffer = Con::getReturnBuffer((U32)text.size() + 1);
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}
