// Walks a 1,000-word list of ids word by word with getWord, the way game
// scripts walk object lists, adding up the ids.
$getWordBench::list = "";
for (%i = 0; %i < 1000; %i++)
   $getWordBench::list = $getWordBench::list @ (%i ? " " : "") @ (100000 + %i * 7);

function run()
{
   %list = $getWordBench::list;
   %count = getWordCount(%list);
   %sum = 0;
   for (%i = 0; %i < %count; %i++)
      %sum += getWord(%list, %i);
   return %sum;
}
