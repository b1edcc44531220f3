#ifndef _KORVANE_TSPARSEARRAY_H_
#define _KORVANE_TSPARSEARRAY_H_

// A chained hash table of values keyed by a 32-bit number. The bucket of a
// key is the key modulo the bucket count; a new node goes to the head of its
// chain, so when a key is inserted twice the newer value is found first.
//
// The table does not own its values, except that clearTables destroys them.
// Nodes may carry the text a key was made from (SimpleHashTable uses it to
// tell apart texts whose hashes are equal); numeric users leave it empty.

#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platform/types.h"

template <class T> class SparseArray
{
protected:
   struct Node
   {
      T* mValue;
      U32 mKey;
      Node* mNext;
      char* mText;        ///< owned copy of the key text, or null
      U32 mTextLength;
   };

   U32 mModulus;
   Node** mSentryTables;
   U32 mInitialModulus;   ///< for tables rebuilt after clearTables

   void makeBuckets()
   {
      mModulus = mInitialModulus;
      mSentryTables = static_cast<Node**>(dMalloc(mModulus * sizeof(Node*)));
      dMemset(mSentryTables, 0, mModulus * sizeof(Node*));
   }

   Node** bucketOf(U32 key) const { return &mSentryTables[key % mModulus]; }

   Node* insertNode(T* value, U32 key)
   {
      if (!mModulus)
         makeBuckets();
      Node* node = static_cast<Node*>(dMalloc(sizeof(Node)));
      node->mValue = value;
      node->mKey = key;
      node->mText = nullptr;
      node->mTextLength = 0;
      Node** head = bucketOf(key);
      node->mNext = *head;
      *head = node;
      return node;
   }

   static void freeNode(Node* node)
   {
      dFree(node->mText);
      dFree(node);
   }

   /// Unlinks and frees the first node for which match(node) holds; its value, or null.
   template <class Match> T* removeFirst(U32 key, Match match)
   {
      if (!mModulus)
         return nullptr;
      for (Node** walk = bucketOf(key); *walk; walk = &(*walk)->mNext)
      {
         Node* node = *walk;
         if (node->mKey == key && match(node))
         {
            *walk = node->mNext;
            T* value = node->mValue;
            freeNode(node);
            return value;
         }
      }
      return nullptr;
   }

   /// The first node of the key for which match(node) holds, or null.
   template <class Match> Node* findFirst(U32 key, Match match) const
   {
      if (!mModulus)
         return nullptr;
      for (Node* walk = *bucketOf(key); walk; walk = walk->mNext)
         if (walk->mKey == key && match(walk))
            return walk;
      return nullptr;
   }

   template <bool DeleteValues> void freeAll()
   {
      for (U32 i = 0; i < mModulus; i++)
      {
         Node* walk = mSentryTables[i];
         while (walk)
         {
            Node* next = walk->mNext;
            if constexpr (DeleteValues)
               delete walk->mValue;
            freeNode(walk);
            walk = next;
         }
      }
      dFree(mSentryTables);
      mSentryTables = nullptr;
      mModulus = 0;
   }

public:
   explicit SparseArray(U32 modulus = 64) : mModulus(0), mSentryTables(nullptr), mInitialModulus(modulus ? modulus : 1)
   {
      makeBuckets();
   }
   virtual ~SparseArray() { freeAll<false>(); }

   SparseArray(const SparseArray&) = delete;
   SparseArray& operator=(const SparseArray&) = delete;

   U32 getModulus() const { return mModulus; }

   void insert(T* value, U32 key) { insertNode(value, key); }

   /// The value of the newest node with this key, or null.
   T* retreive(U32 key) const
   {
      Node* node = findFirst(key, [](const Node*) { return true; });
      return node ? node->mValue : nullptr;
   }

   /// Unlinks the newest node with this key and returns its value (null when
   /// there is none). The value itself is not destroyed.
   T* remove(U32 key)
   {
      return removeFirst(key, [](const Node*) { return true; });
   }

   /// Destroys every node together with its value and frees the buckets.
   /// A later insert starts a new set of buckets.
   void clearTables() { freeAll<true>(); }
};

#endif
