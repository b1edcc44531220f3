#ifndef _KORVANE_TESTS_K2DMETHODSTESTSUPPORT_H_
#define _KORVANE_TESTS_K2DMETHODSTESTSUPPORT_H_

// Calling scene-object script methods from tests the way scripts do: through
// the console, with the method name and the object's slot in argv.

#include <string>
#include <vector>

#include "k2dSceneGraphTestSupport.h"

class K2DSceneObjectMethodsFixture : public K2DSceneGraphFixture
{
protected:
   /// The method's result, copied (the console's return space is reused).
   std::string call(SimObject* object, std::vector<const char*> args)
   {
      args.insert(args.begin() + 1, "");
      return Con::execute(object, (S32)args.size(), args.data());
   }

   /// The console lines a call prints.
   std::vector<std::string> linesOf(SimObject* object, std::vector<const char*> args)
   {
      ConsoleCapture capture;
      call(object, args);
      return capture.texts();
   }

   static std::string idOf(SimObject* object) { return std::to_string(object->getId()); }

   /// Two numbers of a result text.
   static void readPair(const std::string& text, F32& a, F32& b)
   {
      a = b = 0.0f;
      sscanf(text.c_str(), "%f %f", &a, &b);
   }
};

#endif
