#ifndef _KORVANE_BANLIST_H_
#define _KORVANE_BANLIST_H_

// The players a server refuses, by their player id, with the address they
// came from and the time the ban ends (0: never). Scripts ask it through
// the functions of the BanList namespace; nothing else consults it.

#include "console/simBase.h"

class BanList : public SimObject
{
   typedef SimObject Parent;

public:
   enum : U32
   {
      AddressSize = 128
   };

   struct BanInfo
   {
      S32 uniqueId;
      char transportAddress[AddressSize];
      S32 bannedUntil;
   };

   DECLARE_CONOBJECT(BanList);

   void addBan(S32 uniqueId, const char* address, S32 bannedUntil);
   void addBanRelative(S32 uniqueId, const char* address, S32 seconds);
   void removeBan(S32 uniqueId, const char* address);
   bool isBanned(S32 uniqueId, const char* address);
   /// Writes the list as a script that rebuilds it.
   void exportToFile(const char* fileName);

   const Vector<BanInfo>& getList() const { return mList; }
   void clear() { mList.clear(); }

private:
   Vector<BanInfo> mList;
};

/// The one list of the run.
extern BanList gBanList;

#endif
