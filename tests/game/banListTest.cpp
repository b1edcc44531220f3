// The ban list's stored addresses and times at their limits.

#include <gtest/gtest.h>

#include <string>

#include "game/banList.h"
#include "testClock.h"

// Bans addresses of growing length and a length of time near the S32 limit, then reads the stored
// entries back from the list.
TEST(BanListLimits, TheStarredAddressAlwaysFits)
{
   BanList list;
   // The longest stored text has 127 characters. With 123 letters, "IP:" and ":*" would make 128,
   // so one letter gives way to the star; with 300 the port's colon lies beyond the cut and no
   // star is added.
   struct Case
   {
      std::string address;
      std::string stored;
   } cases[] = {
      {"IP:1.2.3.4:28000", "IP:1.2.3.4:*"},
      {"ip:10.0.0.1:1", "ip:10.0.0.1:*"},
      {"IP:no second colon", "IP:no second colon"},
      {"local", "local"},
      {"IP:" + std::string(122, 'a') + ":9", "IP:" + std::string(122, 'a') + ":*"},
      {"IP:" + std::string(123, 'a') + ":", "IP:" + std::string(122, 'a') + ":*"},
      {"IP:" + std::string(300, 'a') + ":9", "IP:" + std::string(124, 'a')},
   };
   S32 id = 1;
   for (const Case& c : cases)
   {
      list.addBan(id, c.address.c_str(), 0);
      const BanList::BanInfo& ban = list.getList().last();
      EXPECT_EQ(c.stored, std::string(ban.transportAddress)) << c.address.substr(0, 40);
      EXPECT_LT(std::string(ban.transportAddress).size(), (size_t)BanList::AddressSize);
      id++;
   }
}

TEST(BanListLimits, AHugeLengthIsNoOverflow)
{
   SteppedClock clock;
   clock.wall = 2000000000;
   BanList list;
   // 2000000000 + 2147483647 is 4147483647, more than an S32 holds, so the end time stops at
   // 0x7FFFFFFF.
   list.addBanRelative(1, "x", 0x7FFFFFFF);
   ASSERT_EQ(1u, list.getList().size());
   EXPECT_EQ(0x7FFFFFFF, list.getList()[0].bannedUntil);
   EXPECT_TRUE(list.isBanned(1, ""));
}
