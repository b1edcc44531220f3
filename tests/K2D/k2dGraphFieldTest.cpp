// Keyed graph curves: evaluation with repeat, scale and the 0.0001 snaps,
// key editing and bounds corrections with their warnings, the randomised
// base/variation/effect values, copies, and the "2DGF" block.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "../console/simTestSupport.h"
#include "K2D/k2dGraphField.h"
#include "K2D/k2dMemoryStream.h"
#include "K2D/k2dStreamTestSupport.h"
#include "K2D/k2dUtility.h"
#include "core/memStream.h"

namespace
{
/// Max time 10, range 0 .. 100, keys (0, 0) and (10, 100).
k2dGraphField rampGraph()
{
   // setValueBounds() drops every key and leaves one at time 0 holding the default, here 0. Only
   // the end key has to be added, and the bounds must come first or they would wipe it.
   k2dGraphField graph;
   graph.setValueBounds(10.0f, 0.0f, 100.0f, 0.0f);
   graph.addDataKey(10.0f, 100.0f);
   return graph;
}

// A graph remembers the id it was last saved under and writes nothing when the same id comes
// again. Saving one graph twice through this helper therefore needs two different ids, or the
// second result is empty.
std::vector<U8> saved(k2dGraphField& graph, U32 id = 7)
{
   // Each call uses its own stream, so the returned bytes are exactly one block with nothing in
   // front of it.
   k2dMemoryStream stream;
   EXPECT_TRUE(graph.saveStream(stream, id, 0));
   return stream.getBytes();
}

// Feeds raw bytes to loadStream() and hands back its result, so the failure tests can pass cut or
// altered blocks.
bool load(k2dGraphField& graph, const std::string& bytes)
{
   // MemStream takes a pointer to writable memory, which the const reference cannot give. The copy
   // must live as long as the stream, since the stream works on this buffer.
   std::string copy = bytes;
   MemStream stream((U32)copy.size(), copy.data(), true, false);
   return graph.loadStream(stream, nullptr, nullptr, false);
}

const F32 kInf = std::numeric_limits<F32>::infinity();
const F32 kNaN = std::numeric_limits<F32>::quiet_NaN();
} // namespace

// The value is looked up at time multiplied by the repeat, wrapped if that passes the max time,
// and the result is multiplied by the value scale.
TEST(K2DGraphField, EvaluatesTheRampWithClampRepeatAndScale)
{
   k2dGraphField graph = rampGraph();
   const struct
   {
      // On the ramp a value is ten times its time. 20 lies past the last key and holds at 100, and
      // -3 lies before the first and holds at 0.
      F32 time, value;
   } once[] = {{5.0f, 50.0f}, {10.0f, 100.0f}, {20.0f, 100.0f}, {-3.0f, 0.0f}, {2.5f, 25.0f}};
   for (const auto& row : once)
      EXPECT_FLOAT_EQ(row.value, graph.getGraphValue(row.time)) << row.time;

   ASSERT_TRUE(graph.setTimeRepeat(1.0f));
   // The getter gives the number of passes, which is the value set plus one: 1 extra repeat reads
   // back as 2.
   EXPECT_FLOAT_EQ(2.0f, graph.getTimeRepeat());
   // 2.5 * 2 = 5, the middle of the ramp.
   EXPECT_FLOAT_EQ(50.0f, graph.getGraphValue(2.5f));
   // 5 * 2 = 10 is exactly the max time. It must not wrap, or the end key could never be reached.
   EXPECT_FLOAT_EQ(100.0f, graph.getGraphValue(5.0f));
   // 15 wraps by 10.0001 to 4.9999.
   EXPECT_NEAR(50.0f, graph.getGraphValue(7.5f), 0.01f);

   // Back to a single pass, so that the scale is seen alone: 50 * 2 = 100.
   ASSERT_TRUE(graph.setTimeRepeat(0.0f));
   ASSERT_TRUE(graph.setValueScale(2.0f));
   EXPECT_FLOAT_EQ(100.0f, graph.getGraphValue(5.0f));
   // Zero is a legal scale and flattens the curve; only negative scales are refused, as the key
   // editing test shows.
   ASSERT_TRUE(graph.setValueScale(0.0f));
   EXPECT_FLOAT_EQ(0.0f, graph.getGraphValue(5.0f));
}

TEST(K2DGraphField, ANewGraphGivesItsDefaultEverywhere)
{
   k2dGraphField graph;
   // With one key there is nothing to blend with, so times before it, after it and past the max
   // time must all give that key's value.
   graph.setValueBounds(1000.0f, 0.0f, 1000.0f, 2.0f);
   for (F32 t : {-5.0f, 0.0f, 0.5f, 999.0f, 1000.0f, 5000.0f})
      EXPECT_FLOAT_EQ(2.0f, graph.getGraphValue(t)) << t;
}

TEST(K2DGraphField, TheSnapsNearZeroAndNearAKey)
{
   k2dGraphField graph;
   // The default 7 becomes the key at time 0, well apart from the 50 that follows it.
   graph.setValueBounds(10.0f, 0.0f, 100.0f, 7.0f);
   // This key sits inside the zone around zero. Without the snap, a time of 0.00009 would already
   // be past it and give nearly 50 instead of 7.
   graph.addDataKey(0.00005f, 50.0f);
   graph.addDataKey(2.0f, 20.0f);
   graph.addDataKey(4.0f, 40.0f);
   // Below 0.0001 either way: the first key, whatever follows it.
   EXPECT_FLOAT_EQ(7.0f, graph.getGraphValue(0.00009f));
   EXPECT_FLOAT_EQ(7.0f, graph.getGraphValue(-0.00009f));
   // Within 0.0001 of a key: exactly its value, not a blend.
   EXPECT_EQ(20.0f, graph.getGraphValue(1.99995f));
   // 0.0002 before the key is outside the snap. The curve falls by about 15 per time unit here, so
   // the blend gives roughly 20.003.
   EXPECT_NE(20.0f, graph.getGraphValue(1.9998f));
   EXPECT_FLOAT_EQ(30.0f, graph.getGraphValue(3.0f));
}

TEST(K2DGraphField, NonFiniteTimesAndRepeatsEvaluateAsTimeZero)
{
   k2dGraphField graph = rampGraph();
   // The first key moves off 0 so that a lookup at time zero can be told from a plain zero result,
   // and from the 100 at the far end where an infinite time might be expected to clamp.
   graph.setDataKeyValue(0, 3.0f);
   EXPECT_FLOAT_EQ(3.0f, graph.getGraphValue(kNaN));
   EXPECT_FLOAT_EQ(3.0f, graph.getGraphValue(kInf));
   EXPECT_FLOAT_EQ(3.0f, graph.getGraphValue(-kInf));
   // A repeat of 1e39 from script is infinite as a float.
   ASSERT_TRUE(graph.setTimeRepeat(kInf));
   // The time is finite here, but its product with the repeat is not, so the check has to come
   // after the multiplication.
   EXPECT_FLOAT_EQ(3.0f, graph.getGraphValue(5.0f));
   ASSERT_TRUE(graph.setTimeRepeat(kNaN));
   EXPECT_FLOAT_EQ(3.0f, graph.getGraphValue(5.0f));
}

TEST(K2DGraphField, ABatchGivesEachGraphsOwnValueBitForBit)
{
   // Graphs sharing key times (one with another scale), the same times with
   // a repeat or another max time, other times, many keys, a single key and
   // no keys at all.
   std::vector<k2dGraphField> graphs(9);
   // These bounds also give each graph its key at time 0 with value 1; the keys below add to that
   // one.
   for (k2dGraphField& graph : graphs)
      graph.setValueBounds(1.0f, -10.0f, 10.0f, 1.0f);
   const F32 shared[][2] = {{0.5f, 2.0f}, {1.0f, 0.25f}};
   // Same times, different values: the second index scales them by 1 to 4, so a graph given its
   // neighbour's result is noticed. The largest, 2 * 4 = 8, stays inside the range.
   for (U32 g = 0; g < 4; ++g)
      for (const auto& key : shared)
         graphs[g].addDataKey(key[0], key[1] * (F32)(g + 1));
   graphs[1].setValueScale(3.0f);
   graphs[2].setTimeRepeat(2.0f);
   // Setting the bounds resets the keys, so the shared keys go in afterwards.
   graphs[4].setValueBounds(2.0f, -10.0f, 10.0f, 1.0f);
   for (const auto& key : shared)
      graphs[4].addDataKey(key[0], key[1]);
   graphs[5].addDataKey(0.3f, -4.0f);
   graphs[5].addDataKey(0.9f, 6.0f);
   // 37 is one less than 2 * 19, so i * 37 % 19 is 19 - i here. The values run from 9 at i = 1
   // down to -5 at i = 15, all within the bounds.
   for (U32 i = 1; i < 16; ++i)
      graphs[6].addDataKey((F32)i / 15.0f, (F32)(i * 37 % 19) - 9.0f);
   graphs[7].setDataKeyValue(0, 5.5f);
   graphs[7].setValueScale(2.0f);
   graphs[8] = k2dGraphField();

   k2dGraphFieldBatch batch;
   std::vector<U32> slots;
   // add() tells where a graph's result will appear. The comparison goes through these slots and
   // does not assume that they follow the order of adding.
   for (const k2dGraphField& graph : graphs)
      slots.push_back(batch.add(graph));
   F32 values[k2dGraphFieldBatch::MaxGraphs];
   // Called once, before the loop, on the array that every evaluate() then reuses. What it writes
   // must still hold after all later calls.
   batch.fillConstants(values);

   // The list goes backwards, repeats 0.5 and jumps past the ends, so the batch cannot lean on
   // rising times. 0.30005 and 0.50009 fall within the snap of a key, and 1.5 is past a max time
   // of 1 but not of 2.
   std::vector<F32> times = {0.0f,  0.00005f, -0.00005f, 0.0001f, 0.2f, 0.3f,  0.30005f, 0.4999f, 0.5f,
                             0.5f,  0.50009f, 0.61f,     0.9f,    1.0f, 1.5f,  2.5f,     -3.0f,   kNaN,
                             kInf, -kInf};
   // Steps of 1/97 miss the inner key times and run slightly past 1, to about 1.03.
   for (U32 i = 0; i <= 100; ++i)
      times.push_back((F32)i / 97.0f);
   for (F32 t : times)
   {
      // EXPECT_EQ compares floats exactly, so the batch must do the same arithmetic in the same
      // order as getGraphValue(); a mathematically equal rearrangement could fail here.
      batch.evaluate(t, values);
      for (U32 g = 0; g < graphs.size(); ++g)
         EXPECT_EQ(graphs[g].getGraphValue(t), values[slots[g]]) << "graph " << g << " at " << t;
   }
}

TEST(K2DGraphField, KeyEditingAndItsWarnings)
{
   ConsoleCapture capture;
   k2dGraphField graph = rampGraph();
   // A key at an existing time is replaced in place: the index of the old key comes back and the
   // count stays at 2.
   EXPECT_EQ(1, graph.addDataKey(10.0f, 80.0f));
   EXPECT_EQ(2u, graph.getDataKeyCount());
   EXPECT_FLOAT_EQ(80.0f, graph.getDataKeyValue(1));

   EXPECT_EQ(-1, graph.addDataKey(10.5f, 1.0f));
   EXPECT_TRUE(hasLine(capture, "k2dGraphField::addDataKey() - Time is out of bounds! (time:10.500000)"));
   // Only the upper end of the time range is checked. A negative time is accepted and sorts in
   // front of the key at 0.
   EXPECT_EQ(0, graph.addDataKey(-1.0f, 9.0f));
   EXPECT_FLOAT_EQ(-1.0f, graph.getDataKeyTime(0));
   // The keys are now at -1, 0, 5 and 10, and the returned index is the sorted position.
   EXPECT_EQ(2, graph.addDataKey(5.0f, 5.0f));
   EXPECT_EQ(4u, graph.getDataKeyCount());

   // It is index 0 that is protected, whatever its time; here that is the key at -1.
   EXPECT_FALSE(graph.removeDataKey(0));
   EXPECT_TRUE(hasLine(capture, "removeDataKey() - Cannot remove first Data-Key!"));
   // With four keys the message names the last valid index, 3, not the count.
   EXPECT_FALSE(graph.removeDataKey(4));
   EXPECT_TRUE(hasLine(capture, "removeDataKey() - Index out of range! (4 of 3)"));
   // A negative index from a caller is a huge unsigned one.
   EXPECT_FALSE(graph.setDataKeyValue((U32)-1, 1.0f));
   EXPECT_TRUE(hasLine(capture, "setDataKeyValue() - Index out of range! (-1 of 3)"));
   // The getters answer 0 for a bad index, which is also a legal value, so only the warning tells
   // the two apart.
   EXPECT_EQ(0.0f, graph.getDataKeyTime(9));
   EXPECT_TRUE(hasLine(capture, "getDataKeyTime() - Index out of range! (9 of 3)"));
   EXPECT_EQ(0.0f, graph.getDataKeyValue(9));
   EXPECT_TRUE(hasLine(capture, "getDataKeyValue() - Index out of range! (9 of 3)"));

   // Removing the key at 5 moves the one at 10 down to index 2.
   EXPECT_TRUE(graph.removeDataKey(2));
   EXPECT_EQ(3u, graph.getDataKeyCount());
   EXPECT_FLOAT_EQ(10.0f, graph.getDataKeyTime(2));

   k2dGraphField two = rampGraph();
   EXPECT_FALSE(two.removeDataKey(2));
   EXPECT_TRUE(hasLine(capture, "removeDataKey() - Index out of range! (2 of 1)"));

   EXPECT_FALSE(graph.setValueScale(-1.0f));
   EXPECT_TRUE(hasLine(capture, "k2dGraphField::setValueScale() - Invalid Value Scale! (-1.000000)"));
   EXPECT_FALSE(graph.setTimeRepeat(-2.0f));
   EXPECT_TRUE(hasLine(capture, "k2dGraphField::setTimeRepeat() - Invalid Time Repeat! (-2.000000)"));
   // A refused call leaves the old setting alone: scale 1, and a repeat of 0 that reads back as 1.
   EXPECT_FLOAT_EQ(1.0f, graph.getValueScale());
   EXPECT_FLOAT_EQ(1.0f, graph.getTimeRepeat());

   // Clearing never leaves the graph empty. One key at time 0 remains and the key at -1 is gone.
   graph.clearDataKeys();
   ASSERT_EQ(1u, graph.getDataKeyCount());
   EXPECT_EQ(0.0f, graph.getDataKeyTime(0));
}

TEST(K2DGraphField, SetValueBoundsCorrectsAndResetsTheKeys)
{
   const struct
   {
      // In the order of the arguments: max time, min, max, default. Each row breaks just one rule,
      // because the test expects a single warning.
      F32 in[4];
      F32 maxTime, minValue, maxValue, defaultValue;
      const char* warning;
   } rows[] = {
      {{0, 0, 1, 0.5f}, 1, 0, 1, 0.5f, "k2dGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000"},
      {{10, 5, 1, 3}, 10, 1, 5, 3,
       "k2dGraphField::setBounds() - Value Range is not normalised! (minValue:5.000000 / maxValue:1.000000)"},
      {{10, 2, 2, 2}, 10, 2, 2.001f, 2,
       "k2dGraphField::setBounds() - Value Range has no scale! (minValue:2.000000 / maxValue:2.000000)"},
      {{10, 0, 1, 7}, 10, 0, 1, 0,
       "k2dGraphField::setBounds() - Default Value is out of range! (minValue:0.000000 / maxValue:1.000000 / "
       "defaultValue:7.000000)"},
   };
   // The corrections are: a zero max time becomes 1, swapped limits are exchanged, equal limits
   // are spread by 0.001, and a default outside the range becomes the minimum.
   for (const auto& row : rows)
   {
      ConsoleCapture capture;
      // Starting from two keys makes the reset to a single one visible.
      k2dGraphField graph = rampGraph();
      graph.setValueBounds(row.in[0], row.in[1], row.in[2], row.in[3]);
      EXPECT_FLOAT_EQ(row.maxTime, graph.getMaxTime()) << row.warning;
      EXPECT_FLOAT_EQ(row.minValue, graph.getMinValue()) << row.warning;
      EXPECT_FLOAT_EQ(row.maxValue, graph.getMaxValue()) << row.warning;
      EXPECT_FLOAT_EQ(row.defaultValue, graph.getDefaultValue()) << row.warning;
      ASSERT_EQ(1u, graph.getDataKeyCount());
      EXPECT_FLOAT_EQ(row.defaultValue, graph.getDataKeyValue(0));
      EXPECT_EQ(std::vector<std::string>{row.warning}, capture.texts());
   }
}

// The result is scale * (base - variation / 2 + variation * r), with r one random draw.
TEST(K2DGraphField, RandomisedValuesDrawOnceAndClampOrWrap)
{
   k2dGraphField base, variation, scale;
   base.setValueBounds(1000.0f, 0.0f, 1000.0f, 10.0f);
   variation.setValueBounds(1000.0f, 0.0f, 2000.0f, 4.0f);
   scale.setValueBounds(1000.0f, 0.0f, 100.0f, 2.0f);
   for (S32 seed = 1; seed < 40; ++seed)
   {
      gK2DRandomGenerator.setSeed(seed);
      const F32 v = k2dGraphField::calcGraphBVE(base, variation, scale, 3.0f);
      // Base 10 and variation 4 give 8 to 12, and the scale of 2 makes that 16 to 24.
      EXPECT_GE(v, 16.0f);
      EXPECT_LE(v, 24.0f);
      // Reseeding replays the draw that the call used, so the expected value can be computed
      // exactly.
      gK2DRandomGenerator.setSeed(seed);
      const F32 r = gK2DRandomGenerator.randF();
      EXPECT_EQ(2.0f * (10.0f - 2.0f + 4.0f * r), v);
      // Exactly one draw.
      gK2DRandomGenerator.setSeed(seed);
      k2dGraphField::calcGraphBVE(base, variation, scale, 3.0f);
      // If the call used one number, the next is the second of the sequence. Another draw inside
      // calcGraphBVE() would shift every later random value.
      const F32 after = gK2DRandomGenerator.randF();
      gK2DRandomGenerator.setSeed(seed);
      gK2DRandomGenerator.randF();
      EXPECT_EQ(gK2DRandomGenerator.randF(), after);
   }

   // The clamp to the base range, and the modulo that replaces it.
   base.setValueBounds(1000.0f, 0.0f, 360.0f, 350.0f);
   variation.setValueBounds(1000.0f, 0.0f, 720.0f, 40.0f);
   // The same seed is set before each call, so r, the clamped and the wrapped result all come from
   // the same draw.
   gK2DRandomGenerator.setSeed(11);
   const F32 r = gK2DRandomGenerator.randF();
   gK2DRandomGenerator.setSeed(11);
   const F32 clamped = k2dGraphField::calcGraphBV(base, variation, 0.0f);
   gK2DRandomGenerator.setSeed(11);
   const F32 wrapped = k2dGraphField::calcGraphBV(base, variation, 0.0f, true, 360.0f);
   const F32 raw = 350.0f + (-20.0f + 40.0f * r);
   EXPECT_EQ(mClampF(raw, 0.0f, 360.0f), clamped);
   EXPECT_EQ((F32)std::fmod((F64)raw, 360.0), wrapped);
   // A key's value is not held to the bounds when added: 370 is kept, and the limit of 360 acts
   // only on the result.
   base.addDataKey(10.0f, 370.0f);
   // A variation of zero takes the draw out of the result, so 370 wraps to 10 and clamps to 360
   // whatever the seed.
   variation.clearDataKeys();
   variation.setDataKeyValue(0, 0.0f);
   EXPECT_FLOAT_EQ(10.0f, k2dGraphField::calcGraphBV(base, variation, 10.0f, true, 360.0f));
   EXPECT_FLOAT_EQ(360.0f, k2dGraphField::calcGraphBV(base, variation, 10.0f));
}

TEST(K2DGraphField, CopyToAFreshGraphIsExactAndOntoKeysReplacesEqualTimes)
{
   k2dGraphField source = rampGraph();
   source.addDataKey(4.0f, 30.0f);
   source.setTimeRepeat(2.0f);
   source.setValueScale(3.0f);

   k2dGraphField fresh;
   // Everything here differs from the source, so equal saved bytes prove that bounds, repeat,
   // scale and keys were all carried over.
   fresh.setValueBounds(1.0f, 0.0f, 1.0f, 1.0f);
   source.copyTo(fresh);
   EXPECT_EQ(saved(source), saved(fresh));

   k2dGraphField populated;
   populated.setValueBounds(10.0f, 0.0f, 100.0f, 5.0f);
   populated.addDataKey(4.0f, 99.0f);
   populated.addDataKey(6.0f, 60.0f);
   // The target's keys are not cleared first. Times 0 and 4 take the source's values, 6 survives
   // with its 60, and 10 is added.
   source.copyTo(populated);
   ASSERT_EQ(4u, populated.getDataKeyCount());
   const F32 times[] = {0, 4, 6, 10}, values[] = {0, 30, 60, 100};
   for (U32 i = 0; i < 4; ++i)
   {
      EXPECT_FLOAT_EQ(times[i], populated.getDataKeyTime(i));
      EXPECT_FLOAT_EQ(values[i], populated.getDataKeyValue(i));
   }
   EXPECT_FLOAT_EQ(3.0f, populated.getValueScale());
   // The source was set to 2, and the getter adds one.
   EXPECT_FLOAT_EQ(3.0f, populated.getTimeRepeat());
}

TEST(K2DGraphField, StreamGoldenBytesAndReadBack)
{
   k2dGraphField graph = rampGraph();
   // Fixes the layout and byte order on their own. A writer and reader changed together would
   // still agree with each other, but not with this table.
   const U8 golden[] = {0x32, 0x44, 0x47, 0x46, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00,
                        0x80, 0x3f, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xc8, 0x42,
                        0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00, 0xc8, 0x42};
   const std::vector<U8> bytes = saved(graph, 7);
   EXPECT_EQ(std::vector<U8>(golden, golden + sizeof(golden)), bytes);

   // The same serialise id writes nothing and succeeds.
   k2dMemoryStream again;
   EXPECT_TRUE(graph.saveStream(again, 7, 0));
   EXPECT_TRUE(again.getBytes().empty());

   k2dGraphField read;
   ASSERT_TRUE(load(read, std::string(bytes.begin(), bytes.end())));
   // Saved under another id and still the same bytes, so the id itself is not part of the block.
   EXPECT_EQ(bytes, saved(read, 8));
}

TEST(K2DGraphField, StreamVersionsAndFailures)
{
   // Version 1 has no value scale: 1.0.
   k2dBytes v1;
   v1.data = "2DGF";
   // The order is version, repeat, max time, min, max, default, key count, then time and value of
   // each key. The repeat is stored in the getter's form, so 3 reads back as 3.
   v1.s32(1).f32(3.0f).f32(10).f32(0).f32(100).f32(5).s32(2).f32(0).f32(5).f32(10).f32(100);
   k2dGraphField graph;
   // A scale other than 1 beforehand shows that loading an old block resets it and does not just
   // leave it untouched.
   graph.setValueScale(4.0f);
   ASSERT_TRUE(load(graph, v1.data));
   EXPECT_FLOAT_EQ(1.0f, graph.getValueScale());
   EXPECT_FLOAT_EQ(3.0f, graph.getTimeRepeat());
   EXPECT_FLOAT_EQ(5.0f, graph.getDataKeyValue(0));
   EXPECT_EQ(2u, graph.getDataKeyCount());

   {
      ConsoleCapture capture;
      k2dGraphField other;
      // The padding makes the block long enough, so the load fails on the id and not on a short
      // read.
      EXPECT_FALSE(load(other, "2DGX" + std::string(40, '\0')));
      EXPECT_TRUE(hasLine(capture, "k2dGraphField::loadStream() - Invalid Stream Header ID!"));
      k2dBytes v3;
      v3.data = "2DGF";
      v3.s32(3).f32(1).f32(1);
      EXPECT_FALSE(load(other, v3.data));
      EXPECT_TRUE(hasLine(capture, "k2dGraphField::loadStream() - Could not find handler for Version 3!"));
   }

   // Cut inside the keys: the bounds were already applied.
   k2dBytes cut;
   cut.data = "2DGF";
   // Version 2 puts the scale, here 2, right after the repeat. Three keys are announced, but the
   // data ends after the time of the second.
   cut.s32(2).f32(1).f32(2).f32(50).f32(-5).f32(5).f32(1).s32(3).f32(0).f32(1).f32(20);
   k2dGraphField partial;
   // A failed load does not roll back, so a caller must not go on using the graph as if it were
   // unchanged.
   EXPECT_FALSE(load(partial, cut.data));
   EXPECT_FLOAT_EQ(50.0f, partial.getMaxTime());
   EXPECT_FLOAT_EQ(-5.0f, partial.getMinValue());
   EXPECT_FLOAT_EQ(2.0f, partial.getValueScale());

   // Non-finite bounds or key times fail the load.
   for (int field = 0; field < 7; ++field)
   {
      // Repeat, scale, max time, min, max and default. Rounds 0 to 5 spoil one of them each; round
      // 6 leaves them valid and makes the second key's time infinite.
      F32 values[6] = {1, 1, 10, 0, 100, 0};
      k2dBytes bytes;
      bytes.data = "2DGF";
      bytes.s32(2);
      if (field < 6)
         values[field] = kNaN;
      for (F32 v : values)
         bytes.f32(v);
      bytes.s32(2).f32(0).f32(1).f32(field == 6 ? kInf : 5.0f).f32(2);
      ConsoleCapture capture;
      k2dGraphField bad;
      EXPECT_FALSE(load(bad, bytes.data)) << field;
   }
}
