// The fixed Huffman code of bit-stream strings.

#include "core/bitStream.h"

#include <cstring>

// Byte weights typical of the engine's texts. They fix the code, and with it
// the bits of every coded string in packets and chunk files: never change
// them.
const U32 HuffmanProcessor::csm_charFreqs[256] = {
   0, 0, 0, 0, 0, 0, 0, 0, 0, 329, 21, 0, 0, 0, 0, 0,   // 0-15
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 16-31
   2809, 68, 0, 27, 0, 58, 3, 62, 4, 7, 0, 0, 15, 65, 554, 3,   // 32-47
   394, 404, 189, 117, 30, 51, 27, 15, 34, 32, 80, 1, 142, 3, 142, 39,   // 48-63
   0, 144, 125, 44, 122, 275, 70, 135, 61, 127, 8, 12, 113, 246, 122, 36,   // 64-79
   185, 1, 149, 309, 335, 12, 11, 14, 54, 151, 0, 0, 2, 0, 0, 211,   // 80-95
   0, 2090, 344, 736, 993, 2872, 701, 605, 646, 1552, 328, 305, 1240, 735, 1533, 1713,   // 96-111
   562, 3, 1775, 1149, 1469, 979, 407, 553, 59, 279, 31, 0, 0, 0, 68, 0,   // 112-127
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 128-143
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 144-159
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 160-175
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 176-191
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 192-207
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 208-223
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 224-239
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // 240-255
};

const HuffmanProcessor& HuffmanProcessor::get()
{
   // Built by the first caller; C++ makes every other thread wait for it.
   static HuffmanProcessor processor;
   return processor;
}

HuffmanProcessor::HuffmanProcessor() : mDecodeTable(nullptr)
{
   buildTables();
}

HuffmanProcessor::~HuffmanProcessor()
{
   delete[] mDecodeTable;
}

void HuffmanProcessor::buildTables()
{
   mLeaves.setSize(256);
   for (U32 i = 0; i < 256; i++)
   {
      HuffLeaf& leaf = mLeaves[i];
      leaf.pop = csm_charFreqs[i] + 1;
      leaf.symbol = (U8)i;
      leaf.numBits = 0;
      leaf.code = 0;
   }

   // Node 0 is the root's place, filled once the tree is complete.
   mNodes.clear();
   mNodes.push_back(HuffNode{0, 0, 0});

   // The working list: each entry a leaf or a node made so far.
   struct Wrap
   {
      U32 pop;
      S16 index;   ///< >= 0 a node, else -(leaf + 1)
   };
   Wrap wraps[256];
   for (U32 i = 0; i < 256; i++)
      wraps[i] = Wrap{mLeaves[i].pop, (S16)(-(S32)i - 1)};

   U32 count = 256;
   while (count > 1)
   {
      U32 min1 = 0xFFFFFFFE, min2 = 0xFFFFFFFF;
      U32 index1 = 0, index2 = 0;
      for (U32 i = 0; i < count; i++)
      {
         // Among equal populations the earliest wrap wins.
         if (wraps[i].pop < min1)
         {
            min2 = min1;
            index2 = index1;
            min1 = wraps[i].pop;
            index1 = i;
         }
         else if (wraps[i].pop < min2)
         {
            min2 = wraps[i].pop;
            index2 = i;
         }
      }
      const HuffNode node = {wraps[index1].pop + wraps[index2].pop, wraps[index1].index, wraps[index2].index};
      mNodes.push_back(node);
      const U32 low = index1 < index2 ? index1 : index2;
      const U32 high = index1 < index2 ? index2 : index1;
      wraps[low] = Wrap{node.pop, (S16)(mNodes.size() - 1)};
      wraps[high] = wraps[count - 1];
      count--;
   }
   mNodes[0] = mNodes[(U32)wraps[0].index];
   generateCodes(0, 0, 0);

   // Every window of DecodeTableBits bits starts with exactly one code.
   mDecodeTable = new U16[1u << DecodeTableBits];
   for (U32 i = 0; i < 256; i++)
   {
      const HuffLeaf& leaf = mLeaves[i];
      AssertFatal(leaf.numBits >= 1 && leaf.numBits <= MaxCodeLength, "HuffmanProcessor: code too long");
      const U32 entry = leaf.symbol | ((U32)leaf.numBits << 8);
      for (U32 high = 0; high < (1u << (DecodeTableBits - leaf.numBits)); high++)
         mDecodeTable[leaf.code | (high << leaf.numBits)] = (U16)entry;
   }
}

void HuffmanProcessor::generateCodes(S16 index, U32 code, U32 depth)
{
   if (index < 0)
   {
      HuffLeaf& leaf = mLeaves[(U32)(-(index + 1))];
      leaf.code = code;
      leaf.numBits = (U8)depth;
      return;
   }
   const HuffNode node = mNodes[(U32)index];
   generateCodes(node.index0, code, depth + 1);
   generateCodes(node.index1, code | (1u << depth), depth + 1);
}

U32 HuffmanProcessor::getCodedBitCount(const char* text, U32 length) const
{
   U32 bits = 0;
   for (U32 i = 0; i < length; i++)
      bits += mLeaves[(U8)text[i]].numBits;
   return bits;
}

void HuffmanProcessor::writeBuffer(BitStream& stream, const char* text, S32 maxLength) const
{
   if (!text)
   {
      stream.writeFlag(false);
      stream.writeInt(0, 8);
      return;
   }
   const U32 length = (U32)strnlen(text, maxLength < 0 ? 0 : (size_t)maxLength);
   const U32 codedBits = getCodedBitCount(text, length);
   if (codedBits < length * 8)
   {
      stream.writeFlag(true);
      stream.writeInt((S32)length, 8);
      for (U32 i = 0; i < length; i++)
      {
         const HuffLeaf& leaf = mLeaves[(U8)text[i]];
         stream.writeBits(leaf.numBits, &leaf.code);
      }
   }
   else
   {
      stream.writeFlag(false);
      stream.writeInt((S32)length, 8);
      stream.writeBits((S32)(length * 8), text);
   }
}

U8 HuffmanProcessor::decodeSymbol(BitStream& stream) const
{
   if (stream.getMaxReadBitPosition() - stream.getCurPos() >= (S32)DecodeTableBits)
   {
      const U32 entry = mDecodeTable[stream.peekBits(DecodeTableBits)];
      stream.setCurPos((U32)stream.getCurPos() + (entry >> 8));
      return (U8)entry;
   }
   // Near the end: walk the tree. A refused flag reads as 0, so the walk
   // still ends at a leaf, with the stream's error set.
   S16 index = 0;
   while (index >= 0)
   {
      const HuffNode& node = mNodes[(U32)index];
      index = stream.readFlag() ? node.index1 : node.index0;
   }
   return mLeaves[(U32)(-(index + 1))].symbol;
}

U32 HuffmanProcessor::readBuffer(BitStream& stream, char* buffer) const
{
   U32 length;
   if (stream.readFlag())
   {
      length = (U32)stream.readInt(8);
      for (U32 i = 0; i < length; i++)
         buffer[i] = (char)decodeSymbol(stream);
   }
   else
   {
      length = (U32)stream.readInt(8);
      const S32 start = stream.getCurPos();
      stream.readBits((S32)(length * 8), buffer);
      if (stream.getCurPos() == start)
         length = 0;   // refused: nothing of the text arrived
   }
   buffer[length] = 0;
   return length;
}
