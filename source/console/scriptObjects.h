#ifndef _KORVANE_SCRIPTOBJECTS_H_
#define _KORVANE_SCRIPTOBJECTS_H_

// The objects scripts make to hold their own state and behaviour: a plain
// object and a group, both linking their script class and superclass into
// their namespace chain and calling the script methods "onAdd" and
// "onRemove" as they are registered and removed.

#include "console/simBase.h"

class ScriptObject : public SimObject
{
   typedef SimObject Parent;

public:
   ScriptObject();
   DECLARE_CONOBJECT(ScriptObject);

   bool onAdd() override;
   void onRemove() override;
};

class ScriptGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   ScriptGroup();
   DECLARE_CONOBJECT(ScriptGroup);

   bool onAdd() override;
   void onRemove() override;
};

#endif
