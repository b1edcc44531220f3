#ifndef _KORVANE_K2DARGUMENTS_H_
#define _KORVANE_K2DARGUMENTS_H_

// How 2D script methods take their points and lists. A point is either one
// argument holding "x y" (exactly two words) or two arguments x and y (a
// one-word argument followed by at least one more). Which form applied
// decides where any further arguments start. Each method keeps its own
// warning for a call that fits neither form.

#include "K2D/k2dVector.h"

struct k2dPointArgument
{
   enum Form
   {
      NoForm = 0,        ///< neither form fits
      OneArgument = 1,   ///< "x y" in one argument
      TwoArguments = 2   ///< x and y as two arguments
   };

   Form form = NoForm;
   k2dVector point;
   /// Index of the first argument after the point (meaningful when a form
   /// applied).
   S32 next = 0;

   bool isValid() const { return form != NoForm; }
};

/// Reads the point that begins at argv[index]. With no form fitting the
/// result has form NoForm and the zero point. Reads nothing at or past argc.
k2dPointArgument k2dReadPointArgument(S32 argc, const char** argv, S32 index);

struct k2dListArgument
{
   enum Form
   {
      NoForm = 0,          ///< no argument at the index
      WordList = 1,        ///< the numbers as the words of one argument
      ArgumentList = 2     ///< one number per argument
   };

   Form form = NoForm;
   /// Numbers found (those beyond the caller's capacity are counted but not
   /// stored).
   U32 count = 0;
};

/// Reads a list of integers (bits, layers, groups, indices) that begins at
/// argv[index]: the words of that argument when it is the last one or holds
/// more than one word, otherwise one number per argument up to argc. At most
/// `capacity` values are stored in `values`.
k2dListArgument k2dReadListArgument(S32 argc, const char** argv, S32 index, S32* values, U32 capacity);

#endif
