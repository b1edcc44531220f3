#include <gtest/gtest.h>

#include "core/memoCast.h"

namespace
{
struct Base
{
   virtual ~Base() = default;
};
struct Middle : Base
{
};
struct Leaf : Middle
{
};
struct Other : Base
{
};
// A second base in front of Base, so a Base pointer and a Middle pointer to
// one object differ in address.
struct Padding
{
   virtual ~Padding() = default;
   int padding = 0;
};
struct Mixed : Padding, Middle
{
};
}

// The kept answer belongs to the last type asked about: objects of changing
// types (the memo's only way to go wrong) get dynamic_cast's answer each time.
TEST(MemoCast, AnswersAsDynamicCastWhateverTheTypeBefore)
{
   Base base;
   Middle middle;
   Leaf leaf;
   Other other;
   Mixed mixed;
   Base* const objects[] = {&leaf, &leaf, &other, &middle, &base, &leaf, &mixed, &other, &mixed, &base};
   for (Base* object : objects)
   {
      EXPECT_EQ(dynamic_cast<Middle*>(object), memoCast<Middle>(object));
      EXPECT_EQ(dynamic_cast<Leaf*>(object), memoCast<Leaf>(object));
   }
   Base* none = nullptr;
   EXPECT_EQ(nullptr, memoCast<Middle>(none));
   // The cast adjusts the address where the classes' parts lie apart.
   Base* mixedBase = &mixed;
   EXPECT_EQ(static_cast<Middle*>(&mixed), memoCast<Middle>(mixedBase));
}

namespace
{
// A class beside Base: objects that have both reach one from the other by a
// cross cast, at a step that differs between the types.
struct Side
{
   virtual ~Side() = default;
   int side = 0;
};
struct BaseThenSide : Base, Side
{
};
struct SideThenLeaf : Side, Leaf
{
   int more = 0;
};
}

// The step kept from one object applies only to objects of its type: each
// object, whatever came before, casts as dynamic_cast casts it.
TEST(MemoCast, CrossCastsAsDynamicCastWhateverTheTypeBefore)
{
   Base base;
   Leaf leaf;
   BaseThenSide first;
   SideThenLeaf second;
   BaseThenSide firstAgain;
   Base* const objects[] = {&first, &first, &second, &base, &second, &firstAgain, &leaf, &first, &second};
   for (Base* object : objects)
      EXPECT_EQ(dynamic_cast<Side*>(object), memoCrossCast<Side>(object));
   EXPECT_NE(static_cast<void*>(static_cast<Base*>(&second)), static_cast<void*>(static_cast<Side*>(&second)));
   Base* none = nullptr;
   EXPECT_EQ(nullptr, memoCrossCast<Side>(none));
}
