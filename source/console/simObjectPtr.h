#ifndef _KORVANE_SIMOBJECTPTR_H_
#define _KORVANE_SIMOBJECTPTR_H_

// A pointer to a SimObject that becomes null when the object is deleted (or
// unregistered). While it points at an object it is registered with it as an
// object reference.

#include "console/simObject.h"

template <class T>
class SimObjectPtr
{
   SimObject* mObj;

   void set(SimObject* obj)
   {
      if (mObj == obj)
         return;
      if (mObj)
         mObj->unregisterReference(&mObj);
      mObj = obj;
      if (mObj)
         mObj->registerReference(&mObj);
   }

public:
   SimObjectPtr() : mObj(nullptr) {}
   SimObjectPtr(T* ptr) : mObj(nullptr) { set(ptr); }
   SimObjectPtr(const SimObjectPtr& other) : mObj(nullptr) { set(other.mObj); }
   ~SimObjectPtr() { set(nullptr); }

   SimObjectPtr& operator=(const SimObjectPtr& other)
   {
      set(other.mObj);
      return *this;
   }
   SimObjectPtr& operator=(T* ptr)
   {
      set(ptr);
      return *this;
   }

   bool isNull() const { return mObj == nullptr; }
   T* getObject() const { return static_cast<T*>(mObj); }
   operator T*() const { return getObject(); }
   T* operator->() const { return getObject(); }
   T& operator*() const { return *getObject(); }
};

#endif
