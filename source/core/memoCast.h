#ifndef _KORVANE_CORE_MEMOCAST_H_
#define _KORVANE_CORE_MEMOCAST_H_

// dynamic_cast for hot paths that ask about objects of one class many times
// over (a script creating objects, callbacks on them): whether the cast
// succeeds depends on the object's dynamic type alone, so the answer for the
// last type seen is kept (per pair of classes and per thread), and the
// run-time class search runs once per change of type instead of once per
// object.

#include <type_traits>
#include <typeinfo>

/// dynamic_cast<T*>(object) for a class T derived from From. Null stays
/// null.
template <class T, class From>
inline T* memoCast(From* object)
{
   static_assert(std::is_base_of<From, T>::value && std::is_polymorphic<From>::value,
                 "memoCast is a downcast between polymorphic classes");
   if (!object)
      return nullptr;
   thread_local const std::type_info* lastType = nullptr;
   thread_local bool lastIsT = false;
   // Equal type records are one type; a type seen through another record
   // (a copy in another library) is only asked about again.
   const std::type_info* type = &typeid(*object);
   if (type != lastType)
   {
      lastIsT = dynamic_cast<T*>(object) != nullptr;
      lastType = type;
   }
   return lastIsT ? static_cast<T*>(object) : nullptr;
}

#endif
