#ifndef _KORVANE_TVECTOR_H_
#define _KORVANE_TVECTOR_H_

// Growable array. Capacity moves in steps of 16 elements through the one
// growth routine VectorResize; a count of 0 releases the storage; erasing
// never shrinks (shrinkToFit does). Elements are moved as raw bytes, so only trivially copyable
// element types are allowed.

#include <type_traits>
#include "platform/platform.h"
#include "platform/platformAssert.h"

/// Grows or shrinks a vector's storage to hold newCount elements.
bool VectorResize(U32* capacity, U32* count, void** buffer, U32 newCount, U32 elementSize);

template <class T>
class Vector
{
   static_assert(std::is_trivially_copyable<T>::value, "Vector elements are moved as raw bytes");

protected:
   U32 mElementCount;
   U32 mArraySize;
   T* mArray;

   bool resize(U32 newCount)
   {
      return VectorResize(&mArraySize, &mElementCount, reinterpret_cast<void**>(&mArray), newCount, sizeof(T));
   }

public:
   typedef T value_type;
   typedef T& reference;
   typedef const T& const_reference;
   typedef T* iterator;
   typedef const T* const_iterator;
   typedef S32 difference_type;
   typedef U32 size_type;

   explicit Vector(U32 initialCapacity = 0) : mElementCount(0), mArraySize(0), mArray(nullptr)
   {
      if (initialCapacity)
         reserve(initialCapacity);
   }
   Vector(const Vector& p) : mElementCount(0), mArraySize(0), mArray(nullptr) { *this = p; }
   Vector(Vector&& p) noexcept : mElementCount(p.mElementCount), mArraySize(p.mArraySize), mArray(p.mArray)
   {
      p.mElementCount = p.mArraySize = 0;
      p.mArray = nullptr;
   }
   ~Vector() { dFree(mArray); }

   Vector& operator=(const Vector& p)
   {
      if (this == &p)
         return *this;
      resize(p.mElementCount);
      if (p.mElementCount)
         dMemcpy(mArray, p.mArray, sizeof(T) * p.mElementCount);
      return *this;
   }
   Vector& operator=(Vector&& p) noexcept
   {
      if (this != &p)
      {
         dFree(mArray);
         mElementCount = p.mElementCount;
         mArraySize = p.mArraySize;
         mArray = p.mArray;
         p.mElementCount = p.mArraySize = 0;
         p.mArray = nullptr;
      }
      return *this;
   }

   // Iteration
   iterator begin() { return mArray; }
   const_iterator begin() const { return mArray; }
   iterator end() { return mArray + mElementCount; }
   const_iterator end() const { return mArray + mElementCount; }

   // Size
   U32 size() const { return mElementCount; }
   bool empty() const { return mElementCount == 0; }
   U32 capacity() const { return mArraySize; }
   U32 memSize() const { return mArraySize * sizeof(T); }
   T* address() const { return mArray; }

   /// Sets the element count (new elements are not initialised).
   void setSize(U32 count)
   {
      if (count > mArraySize)
         resize(count);
      else
         mElementCount = count;
   }
   void reserve(U32 count)
   {
      if (count > mArraySize)
      {
         U32 keep = mElementCount;
         resize(count);
         mElementCount = keep;
      }
   }
   /// Grows the count by n, growing storage when needed.
   void increment(U32 n = 1)
   {
      if (mElementCount + n > mArraySize)
         resize(mElementCount + n);
      else
         mElementCount += n;
   }
   void decrement(U32 n = 1)
   {
      AssertFatal(mElementCount >= n, "Vector::decrement - underflow");
      mElementCount -= n;
   }
   void clear() { mElementCount = 0; }
   /// Empties the vector and releases its storage.
   void freeStorage() { resize(0); }
   /// Shrinks the storage to the element count (rounded up to the growth
   /// step), keeping the elements; an empty vector releases it.
   void shrinkToFit()
   {
      if (mArraySize > ((mElementCount + 15) / 16) * 16)
         resize(mElementCount);
   }

   // Element access
   T& operator[](U32 index)
   {
      AssertFatal(index < mElementCount, "Vector index out of range");
      return mArray[index];
   }
   const T& operator[](U32 index) const
   {
      AssertFatal(index < mElementCount, "Vector index out of range");
      return mArray[index];
   }
   T& operator[](S32 index) { return operator[]((U32)index); }
   const T& operator[](S32 index) const { return operator[]((U32)index); }
   T& first() { return (*this)[0U]; }
   const T& first() const { return (*this)[0U]; }
   T& front() { return first(); }
   const T& front() const { return first(); }
   T& last() { return (*this)[mElementCount - 1]; }
   const T& last() const { return (*this)[mElementCount - 1]; }
   T& back() { return last(); }
   const T& back() const { return last(); }

   // Insertion and removal
   void push_back(const T& x)
   {
      T copy = x;   // x may live in our own storage, which can move
      increment();
      mArray[mElementCount - 1] = copy;
   }
   void push_front(const T& x) { insert(0U, x); }
   void push_back_noresize(const T& x)
   {
      AssertFatal(mElementCount < mArraySize, "Vector::push_back_noresize - no room");
      mArray[mElementCount++] = x;
   }
   void pop_back() { decrement(); }
   void pop_front() { erase(0U); }

   /// Opens a hole at index (count + 1); the new element is uninitialised.
   void insert(U32 index)
   {
      AssertFatal(index <= mElementCount, "Vector::insert - index out of range");
      increment();
      dMemmove(&mArray[index + 1], &mArray[index], (mElementCount - index - 1) * sizeof(T));
   }
   void insert(U32 index, const T& x)
   {
      T copy = x;
      insert(index);
      mArray[index] = copy;
   }
   void insert(iterator pos, const T& x) { insert(U32(pos - mArray), x); }

   void erase(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase - index out of range");
      dMemmove(&mArray[index], &mArray[index + 1], (mElementCount - index - 1) * sizeof(T));
      mElementCount--;
   }
   void erase(iterator pos) { erase(U32(pos - mArray)); }
   void erase(U32 index, U32 count)
   {
      AssertFatal(count <= mElementCount && index <= mElementCount - count, "Vector::erase - range out of bounds");
      dMemmove(&mArray[index], &mArray[index + count], (mElementCount - index - count) * sizeof(T));
      mElementCount -= count;
   }
   /// Removes the element by moving the last one into its place.
   void erase_fast(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase_fast - index out of range");
      if (index < mElementCount - 1)
         mArray[index] = mArray[mElementCount - 1];
      mElementCount--;
   }
   void erase_fast(iterator pos) { erase_fast(U32(pos - mArray)); }

   S32 find_next(const T& x, U32 start = 0) const
   {
      for (U32 i = start; i < mElementCount; i++)
         if (mArray[i] == x)
            return (S32)i;
      return -1;
   }
   bool contains(const T& x) const { return find_next(x) != -1; }
   /// Appends x unless it is already present.
   void push_back_unique(const T& x)
   {
      if (!contains(x))
         push_back(x);
   }
   void merge(const Vector& p)
   {
      if (!p.mElementCount)
         return;
      U32 old = mElementCount;
      increment(p.mElementCount);
      dMemcpy(mArray + old, p.mArray, p.mElementCount * sizeof(T));
   }
   /// Sets every element to x.
   void fill(const T& x)
   {
      for (U32 i = 0; i < mElementCount; i++)
         mArray[i] = x;
   }
   void reverse()
   {
      for (U32 i = 0, j = mElementCount; i + 1 < j; i++, j--)
      {
         T t = mArray[i];
         mArray[i] = mArray[j - 1];
         mArray[j - 1] = t;
      }
   }
   void swap(Vector& p)
   {
      U32 count = mElementCount, size = mArraySize;
      T* array = mArray;
      mElementCount = p.mElementCount;
      mArraySize = p.mArraySize;
      mArray = p.mArray;
      p.mElementCount = count;
      p.mArraySize = size;
      p.mArray = array;
   }
   void sort(S32 (*compare)(const T*, const T*))
   {
      if (mElementCount > 1)
         dQsort(mArray, mElementCount, sizeof(T), reinterpret_cast<S32 (*)(const void*, const void*)>(compare));
   }
};

#endif
