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
   /// The registration's record in mObj's list, while mObj is set.
   SimObject::Notify* mRecord;

   void set(SimObject* obj)
   {
      if (mObj == obj)
         return;
      if (mObj)
         mObj->unregisterReference(&mObj, mRecord);
      mObj = obj;
      mRecord = mObj ? mObj->registerReference(&mObj) : nullptr;
   }

public:
   SimObjectPtr() : mObj(nullptr), mRecord(nullptr) {}
   SimObjectPtr(T* ptr) : mObj(nullptr), mRecord(nullptr) { set(ptr); }
   SimObjectPtr(const SimObjectPtr& other) : mObj(nullptr), mRecord(nullptr) { set(other.mObj); }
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
