#ifndef _KORVANE_CORE_MEMOCAST_H_
#define _KORVANE_CORE_MEMOCAST_H_

// dynamic_cast for hot paths that ask about objects of one class many times
// over (a script creating objects, callbacks on them): whether the cast
// succeeds depends on the object's dynamic type alone, so the answer for the
// last type seen is kept (per pair of classes and per thread), and the
// run-time class search runs once per change of type instead of once per
// object.

#include <cstddef>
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

/// dynamic_cast<T*>(object) for any polymorphic T, a class beside From in a
/// class with several bases included: the step from a From to its T part is
/// fixed by the object's dynamic type, so it is kept for the last type seen.
/// From must occur once among the object's bases. Null stays null.
template <class T, class From>
inline T* memoCrossCast(From* object)
{
   static_assert(std::is_polymorphic<From>::value, "memoCrossCast casts from a polymorphic class");
   if (!object)
      return nullptr;
   thread_local const std::type_info* lastType = nullptr;
   thread_local bool lastCasts = false;
   thread_local std::ptrdiff_t lastStep = 0;
   const std::type_info* type = &typeid(*object);
   if (type != lastType)
   {
      T* cast = dynamic_cast<T*>(object);
      lastCasts = cast != nullptr;
      lastStep = lastCasts ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : 0;
      lastType = type;
   }
   return lastCasts ? reinterpret_cast<T*>(reinterpret_cast<char*>(object) + lastStep) : nullptr;
}

#endif
