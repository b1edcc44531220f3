#ifndef _KORVANE_CONSOLETYPES_H_
#define _KORVANE_CONSOLETYPES_H_

// Ids of the console types that convert engine storage to and from text.
// Each id is assigned when its type registers; other subsystems declare more
// with DefineConsoleType in their own headers.

#include "platform/types.h"

#define DefineConsoleType(type) extern S32 type;

DefineConsoleType(TypeString)
DefineConsoleType(TypeCaseString)
DefineConsoleType(TypeFilename)
DefineConsoleType(TypeS8)
DefineConsoleType(TypeS32)
DefineConsoleType(TypeS32Vector)
DefineConsoleType(TypeF32)
DefineConsoleType(TypeF32Vector)
DefineConsoleType(TypeBool)
DefineConsoleType(TypeBoolVector)
DefineConsoleType(TypeEnum)
DefineConsoleType(TypeFlag)
DefineConsoleType(TypeColorF)
DefineConsoleType(TypeColorI)
DefineConsoleType(TypeSimObjectPtr)
DefineConsoleType(TypeSimObjectName)

#endif
