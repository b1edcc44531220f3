/*
 * Reads points and integer lists from script arguments, using the word count of the first argument
 * to choose the form. An index outside the arguments gives NoForm.
 */
#include "K2D/k2dArguments.h"

#include "K2D/k2dStringElements.h"
#include "platform/platform.h"

k2dPointArgument k2dReadPointArgument(S32 argc, const char** argv, S32 index)
{
   k2dPointArgument result;
   if (index < 0 || index >= argc)
      return result;
   // "3 4" gives (3, 4) and next = index + 1; "3" followed by "4" gives the same point and index +
   // 2. Three words, or a lone word in last place, fit neither form.
   const U32 words = k2dStringElements::getStringElementCount(argv[index]);
   if (words == 2)
   {
      result.form = k2dPointArgument::OneArgument;
      result.point = k2dStringElements::getStringElementVector(argv[index], 0);
      result.next = index + 1;
   }
   else if (words == 1 && index + 1 < argc)
   {
      result.form = k2dPointArgument::TwoArguments;
      result.point.set(dAtof(argv[index]), dAtof(argv[index + 1]));
      result.next = index + 2;
   }
   return result;
}

k2dListArgument k2dReadListArgument(S32 argc, const char** argv, S32 index, S32* values, U32 capacity)
{
   k2dListArgument result;
   if (index < 0 || index >= argc)
      return result;
   const U32 words = k2dStringElements::getStringElementCount(argv[index]);
   if (index + 1 == argc || words > 1)
   {
      result.form = k2dListArgument::WordList;
      for (U32 i = 0; i < words; i++)
      {
         if (result.count < capacity)
            values[result.count] = dAtoi(k2dStringElements::getStringElement(argv[index], i));
         // Counts past the capacity, so callers must limit their reads of values themselves: "4 5
         // 6" with capacity 2 stores 4 and 5 but returns 3.
         result.count++;
      }
      return result;
   }
   result.form = k2dListArgument::ArgumentList;
   for (S32 i = index; i < argc; i++)
   {
      if (result.count < capacity)
         values[result.count] = dAtoi(argv[i]);
      result.count++;
   }
   return result;
}
