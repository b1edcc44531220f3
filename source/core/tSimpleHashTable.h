#ifndef _KORVANE_TSIMPLEHASHTABLE_H_
#define _KORVANE_TSIMPLEHASHTABLE_H_

// A SparseArray keyed by text. The key of a text is the lookup2 hash of its
// bytes (initial value 0); a table that is not case-sensitive hashes a copy
// with 'A'..'Z' turned into 'a'..'z' and nothing else changed.
//
// Each node keeps a copy of its text and look-ups compare it as well as the
// hash, so two texts that happen to hash alike stay two keys.

#include "core/hash.h"
#include "core/tSparseArray.h"

template <class T> class SimpleHashTable : public SparseArray<T>
{
   typedef SparseArray<T> Parent;
   typedef typename Parent::Node Node;

   bool mCaseSensitive;

   static U8 fold(U8 c) { return (c >= 'A' && c <= 'Z') ? (U8)(c + ('a' - 'A')) : c; }

   U32 keyOf(const U8* bytes, U32 length) const
   {
      if (mCaseSensitive || !length)
         return hash(bytes, length, 0);
      // Texts up to 1024 bytes are folded on the stack; longer ones on the heap.
      if (length <= 1024)
      {
         U8 folded[1024];
         foldInto(folded, bytes, length);
         return hash(folded, length, 0);
      }
      U8* folded = static_cast<U8*>(dMalloc(length));
      foldInto(folded, bytes, length);
      const U32 key = hash(folded, length, 0);
      dFree(folded);
      return key;
   }

   static void foldInto(U8* out, const U8* bytes, U32 length)
   {
      for (U32 i = 0; i < length; i++)
         out[i] = fold(bytes[i]);
   }

   bool sameText(const Node* node, const U8* bytes, U32 length) const
   {
      if (node->mTextLength != length)
         return false;
      const U8* text = reinterpret_cast<const U8*>(node->mText);
      if (mCaseSensitive)
         return dMemcmp(text, bytes, length) == 0;
      for (U32 i = 0; i < length; i++)
         if (fold(text[i]) != fold(bytes[i]))
            return false;
      return true;
   }

public:
   explicit SimpleHashTable(U32 modulus = 64, bool caseSensitive = false)
      : Parent(modulus), mCaseSensitive(caseSensitive)
   {
   }

   bool isCaseSensitive() const { return mCaseSensitive; }

   void insert(T* value, const U8* bytes, U32 length)
   {
      Node* node = Parent::insertNode(value, keyOf(bytes, length));
      node->mText = static_cast<char*>(dMalloc(length + 1));
      dMemcpy(node->mText, bytes, length);
      node->mText[length] = 0;
      node->mTextLength = length;
   }
   void insert(T* value, const char* text) { insert(value, reinterpret_cast<const U8*>(text), dStrlen(text)); }

   /// The value most recently inserted under this text, or null.
   T* retreive(const U8* bytes, U32 length) const
   {
      Node* node = Parent::findFirst(keyOf(bytes, length),
                                     [&](const Node* n) { return sameText(n, bytes, length); });
      return node ? node->mValue : nullptr;
   }
   T* retreive(const char* text) const { return retreive(reinterpret_cast<const U8*>(text), dStrlen(text)); }

   /// The newest value under this text for which accept(value) holds, or null.
   template <class Accept> T* retreiveIf(const char* text, Accept accept) const
   {
      const U8* bytes = reinterpret_cast<const U8*>(text);
      const U32 length = dStrlen(text);
      Node* node = Parent::findFirst(keyOf(bytes, length), [&](const Node* n)
                                     { return sameText(n, bytes, length) && accept(n->mValue); });
      return node ? node->mValue : nullptr;
   }

   /// Unlinks the newest node of this text; its value, or null.
   T* remove(const U8* bytes, U32 length)
   {
      return Parent::removeFirst(keyOf(bytes, length), [&](const Node* n) { return sameText(n, bytes, length); });
   }
   T* remove(const char* text) { return remove(reinterpret_cast<const U8*>(text), dStrlen(text)); }

   /// Unlinks the node holding exactly this value under this text. False
   /// when there is none.
   bool removeValue(T* value, const char* text)
   {
      const U8* bytes = reinterpret_cast<const U8*>(text);
      const U32 length = dStrlen(text);
      return Parent::removeFirst(keyOf(bytes, length), [&](const Node* n)
                                 { return n->mValue == value && sameText(n, bytes, length); }) != nullptr;
   }
};

#endif
