// 1M string concatenations: a text grows two characters at a time and starts
// again every 64 steps.
function run()
{
   %text = "";
   for (%i = 0; %i < 1000000; %i++)
   {
      %text = %text @ "ab";
      if (%i % 64 == 63)
         %text = "";
   }
   return %text;
}
