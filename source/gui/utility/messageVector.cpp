// MessageVector: tagged lines, spectators, the dump and the script methods.

#include "gui/utility/messageVector.h"

#include <vector>

#include "console/compiler.h"
#include "console/console.h"
#include "core/fileObject.h"

// Keeps the lines in order and reports each change to the registered callbacks. Pushes, pops,
// clear and the script methods all end in insertLine or deleteLine, which change the list first
// and then send the notice through spectatorMessage. A spectator can therefore mirror the list
// from indexes alone: joining replays the present lines as insertions, and leaving, or the removal
// of the vector, replays them as deletions from the back. The script methods check their index or
// the line count before they call in.
IMPLEMENT_CONOBJECT(MessageVector);

MessageVector::MessageVector() : mNotifying(false)
{
}

MessageVector::~MessageVector()
{
   // Each text is a dStrdup copy made by insertLine, so it goes back through dFree. No spectator
   // is told here; onRemove has already done that and emptied their list.
   for (U32 i = 0; i < mMessageLines.size(); i++)
      dFree(mMessageLines[i].message);
   mMessageLines.clear();
}

bool MessageVector::onAdd()
{
   return Parent::onAdd();
}

void MessageVector::onRemove()
{
   // Every spectator hears every line go, then the vector itself.
   for (U32 i = 0; i < mSpectators.size(); i++)
   {
      // A copy, so the callback and key stay usable for the whole countdown whatever happens to
      // the list entry.
      const SpectatorRef ref = mSpectators[i];
      // The index is signed so that the loop can end at -1 and an empty vector makes no calls.
      // Three lines are reported as 2, 1, 0, each being the last line the spectator still knows.
      // The lines themselves stay in place until the destructor frees them.
      for (S32 j = (S32)mMessageLines.size() - 1; j >= 0; j--)
         ref.callback(ref.key, LineDeletedMessage, (U32)j);
      ref.callback(ref.key, VectorDeletedMessage, 0);
   }
   mSpectators.clear();
   Parent::onRemove();
}

void MessageVector::spectatorMessage(MessageCode code, U32 arg)
{
   // Raised for the whole round, so the assertions in insertLine and deleteLine catch a callback
   // that changes the lines.
   mNotifying = true;
   for (U32 i = 0; i < mSpectators.size(); i++)
      mSpectators[i].callback(mSpectators[i].key, code, arg);
   mNotifying = false;
}

//---------------------------------------------------------------- lines

void MessageVector::insertLine(U32 position, const char* newMessage, S32 tag)
{
   AssertFatal(!mNotifying, "MessageVector::insertLine: a spectator changed the vector");
   AssertFatal(position <= mMessageLines.size(), "MessageVector::insertLine: position out of range");
   // Repeats the assertion as a plain test, so a bad position is ignored where assertions are
   // compiled out. A position equal to the count is valid and appends: with 3 lines, 0 to 3 are
   // accepted.
   if (position > mMessageLines.size())
      return;
   MessageLine line;
   // Null text is replaced here because dump measures and escapes the stored text without a null
   // check.
   line.message = dStrdup(newMessage ? newMessage : "");
   line.messageTag = tag;
   mMessageLines.insert(position, line);
   // Sent after the insertion, so a callback that calls getLine(position) reads the new line.
   spectatorMessage(LineInsertedMessage, position);
}

void MessageVector::deleteLine(U32 position)
{
   AssertFatal(!mNotifying, "MessageVector::deleteLine: a spectator changed the vector");
   AssertFatal(position < mMessageLines.size(), "MessageVector::deleteLine: position out of range");
   if (position >= mMessageLines.size())
      return;
   // Freed before the erase, which drops the entry holding the pointer but not the text it points
   // to.
   dFree(mMessageLines[position].message);
   mMessageLines.erase(position);
   // The line is already gone: position tells where it was, and getLine(position) now gives the
   // line that followed it, if there was one.
   spectatorMessage(LineDeletedMessage, position);
}

void MessageVector::popBackLine()
{
   // The count is unsigned, so without this test an empty vector would ask deleteLine for position
   // 4294967295.
   if (!mMessageLines.empty())
      deleteLine(mMessageLines.size() - 1);
}

void MessageVector::popFrontLine()
{
   if (!mMessageLines.empty())
      deleteLine(0);
}

void MessageVector::clear()
{
   // Working from the back means no remaining line has to move. Spectators get one deletion for
   // each line, in falling order.
   while (!mMessageLines.empty())
      deleteLine(mMessageLines.size() - 1);
}

void MessageVector::dump(const char* fileName, const char* header)
{
   Con::printf("Dumping message vector %s to %s...", getName() ? getName() : "", fileName);
   FileObject file;
   // The console message above is printed before the file is opened, so it appears even when this
   // fails and nothing is written.
   if (!file.openForWrite(fileName, false))
      return;
   if (header)
      file.writeLine(header);
   // Sixteen bytes hold any 32-bit number: the longest, -2147483648, takes 11 characters and the
   // terminator. The tag buffer below has room for a space as well.
   char count[16];
   dSprintf(count, sizeof(count), "%d", (S32)mMessageLines.size());
   file.writeLine(count);
   // Shared by all lines, so it grows to fit the longest and is not reallocated for shorter ones.
   std::vector<char> buffer;
   for (U32 i = 0; i < mMessageLines.size(); i++)
   {
      const MessageLine& line = mMessageLines[i];
      char tag[16];
      const U32 tagLen = (U32)dSprintf(tag, sizeof(tag), "%d ", line.messageTag);
      // Reserves four bytes for each text byte, since an escaped character can take that many,
      // plus the terminator. Tag 7 with a 5-byte text gives 2 + 20 + 1 = 23 bytes.
      buffer.resize(tagLen + 4 * dStrlen(line.message) + 1);
      // Copies the digits and the space without their terminator, so the escaped text follows
      // directly and supplies the terminator for the whole line.
      dMemcpy(buffer.data(), tag, tagLen);
      expandEscape(buffer.data() + tagLen, line.message);
      file.writeLine(buffer.data());
   }
   file.close();
}

//---------------------------------------------------------------- spectators

void MessageVector::registerSpectator(SpectatorCallback callback, void* key)
{
   // The key alone identifies a spectator: registering it again with a different callback keeps
   // the first callback and replays nothing.
   for (U32 i = 0; i < mSpectators.size(); i++)
      if (mSpectators[i].key == key)
         return;
   SpectatorRef ref;
   ref.callback = callback;
   ref.key = key;
   mSpectators.push_back(ref);
   // The replay goes to the new spectator alone. The flag guards it because a line added or
   // removed midway would put the indexes out of step.
   mNotifying = true;
   for (U32 i = 0; i < mMessageLines.size(); i++)
      callback(key, LineInsertedMessage, i);
   mNotifying = false;
}

void MessageVector::unregisterSpectator(void* key)
{
   for (U32 i = 0; i < mSpectators.size(); i++)
   {
      if (mSpectators[i].key != key)
         continue;
      const SpectatorRef ref = mSpectators[i];
      mNotifying = true;
      // Takes the spectator back to an empty view. VectorDeletedMessage is not sent, since the
      // vector lives on.
      for (S32 j = (S32)mMessageLines.size() - 1; j >= 0; j--)
         ref.callback(key, LineDeletedMessage, (U32)j);
      mNotifying = false;
      // Erased after the replay. Keys are unique in the list, so the search can stop here and need
      // not allow for the shifted entries.
      mSpectators.erase(i);
      return;
   }
   Con::errorf("MessageVector::unregisterSpectator: tried to unregister a spectator that isn't subscribed!");
}

//---------------------------------------------------------------- script methods

ConsoleMethod(MessageVector, clear, void, 2, 2, "() Clear the message vector.\n@return No return value")
{
   object->clear();
}

ConsoleMethod(MessageVector, pushBackLine, void, 4, 4,
              "( msg [ , tag ] ) Use the pushBackLine method to push a line onto the back of the list.\n"
              "@param msg The text to add to this control.\n"
              "@param tag An optional tag to tag this line with. If not tag is supplied, a tag of 0 is used.\n"
              "@return No return value.\n"
              "@sa popBackLine, popFrontLine, insertLine, pushFrontLine")
{
   object->pushBackLine(argv[2], dAtoi(argv[3]));
}

ConsoleMethod(MessageVector, popBackLine, bool, 2, 2,
              "() Use the popBackLine method to pop a line from the back of the list; destroys the line.\n"
              "@return No return value.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   // popBackLine itself ignores an empty vector silently, so the test here is what lets script see
   // the underflow and get false.
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popBackLine(): underflow");
      return false;
   }
   object->popBackLine();
   return true;
}

ConsoleMethod(MessageVector, pushFrontLine, void, 3, 4,
              "( msg [ , tag ] ) Use the pushFrontLine method to push a line onto the front of the vector.\n"
              "@param msg The text to add to this control.\n"
              "@param tag An optional tag to tag this line with. If not tag is supplied, a tag of 0 is used.\n"
              "@return No return value.\n"
              "@sa popBackLine, popFrontLine, insertLine, pushBackLine")
{
   // argc also counts the method name and the object, so the tag is present from a count of 4.
   object->pushFrontLine(argv[2], argc > 3 ? dAtoi(argv[3]) : 0);
}

ConsoleMethod(MessageVector, popFrontLine, bool, 2, 2,
              "() Use the popFrontLine method to pop a line from the front of the vector, destroying the line.\n"
              "@return No return value.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   if (object->getNumLines() == 0)
   {
      Con::errorf("MessageVector::popFrontLine(): underflow");
      return false;
   }
   object->popFrontLine();
   return true;
}

ConsoleMethod(MessageVector, insertLine, bool, 4, 5,
              "( pos , msg [ , tag ] ) Use the insertLine method to insert a new line into the vector at the specified "
              "position. An optional tag may also be applied.\n"
              "@param pos The line at which to insert the new text.\n"
              "@param msg The text to add to this control.\n"
              "@param tag An optional tag to tag this line with. If not tag is supplied, a tag of 0 is used.\n"
              "@return No return value.\n"
              "@sa pushBackLine, pushFrontLine")
{
   const U32 pos = (U32)dAtoi(argv[2]);
   // The cast turns a negative position into a huge one, -1 becoming 4294967295, so this one test
   // refuses both ends. A position equal to the count passes and appends.
   if (pos > object->getNumLines())
      return false;
   object->insertLine(pos, argv[3], argc > 4 ? dAtoi(argv[4]) : 0);
   return true;
}

ConsoleMethod(MessageVector, deleteLine, bool, 3, 3,
              "( lineIndex ) Delete the line at the specified position.\n"
              "@param lineIndex The line to delete in this vector.\n"
              "@return No return value.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   const U32 pos = (U32)dAtoi(argv[2]);
   // Unlike insertLine, a position equal to the count is refused, because no line is there to
   // delete.
   if (pos >= object->getNumLines())
      return false;
   object->deleteLine(pos);
   return true;
}

ConsoleMethod(MessageVector, dump, void, 3, 4,
              "( filename [ , header ] ) Dump the message vector to a file, optionally prefixing the file with a "
              "header.\n"
              "@param filename The file to dump this vector to.\n"
              "@param header An optional string containing data to dump to the new file prior to dumping the vector.\n"
              "@return No return value")
{
   // Without a header argument null is passed, and the file starts with the line count.
   object->dump(argv[2], argc > 3 ? argv[3] : nullptr);
}

ConsoleMethod(MessageVector, getNumLines, S32, 2, 2,
              "() Use the getNumLines method to get the number of lines in the vector.\n"
              "@return Returns an integer value equal to the line count for this vector.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   return (S32)object->getNumLines();
}

ConsoleMethod(MessageVector, getLineTextByTag, const char*, 3, 3,
              "( tag ) Use the getLineTextByTag method to scan through the lines in the vector, returning the first "
              "line that has a matching tag.\n"
              "@param tag An special marker that may have been used when creating lines in the vector.\n"
              "@return Returns the contents of the first line found with a matching tag, or " "\x93" "\x94" " "
              "indicating no match.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   const S32 tag = dAtoi(argv[2]);
   // The lowest index wins when several lines share the tag. Lines inserted by script without a
   // tag carry 0, so a search for 0 can find them.
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).messageTag == tag)
         return object->getLine(i).message;
   return "";
}

ConsoleMethod(MessageVector, getLineIndexByTag, S32, 3, 3,
              "( tag ) Scan through the vector, returning the line number of the first line that matches the "
              "specified tag; else returns -1 if no match was found.\n"
              "@param tag A special marker, possibly embedded in one or more lines in the vector.\n"
              "@return Returns the line number of the first line found with the specified tag, otherwise returns -1.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   const S32 tag = dAtoi(argv[2]);
   for (U32 i = 0; i < object->getNumLines(); i++)
      if (object->getLine(i).messageTag == tag)
         return (S32)i;
   // Cannot be mistaken for a match, as line indexes start at 0.
   return -1;
}

ConsoleMethod(MessageVector, getLineText, const char*, 3, 3,
              "( index ) Use the getLineIndex method to get the text at a specified line.\n"
              "@param index The index in the vector from which to retrieve a line of text.\n"
              "@return Returns the text at the specified line, or " "\x93" "\x94" " indicating a bad index.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   const U32 index = (U32)dAtoi(argv[2]);
   // Also catches negative indexes, which the cast has made very large.
   if (index >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineText(con): out of bounds line");
      return "";
   }
   return object->getLine(index).message;
}

ConsoleMethod(MessageVector, getLineTag, S32, 3, 3,
              "(line) Use the getLineTag method to retrieve the tag for the specified line.\n"
              "@param line Line to search for tag in.\n"
              "@return Returns a tag value or 0 indicating no tag found.\n"
              "@sa insertLine, pushBackLine, pushFrontLine")
{
   const U32 index = (U32)dAtoi(argv[2]);
   if (index >= object->getNumLines())
   {
      Con::errorf("MessageVector::getLineTag(con): out of bounds line");
      // 0 is a valid tag too, so the logged error is what tells a bad index from a line tagged 0.
      return 0;
   }
   return object->getLine(index).messageTag;
}
