// The scoring object from script: its 28 state fields in order with their
// defaults, lists read back as given, its class chain, and the timeline's
// test function, which prints nothing.

%data = new MiniGameData(LevelData);
for (%i = 0; %i < 28; %i++)
{
   %field = %data.getField(%i);
   echo(%i SPC %field SPC "[" @ %data.getFieldValue(%field) @ "]");
}
%data.comboTaps = "5 10";
%data.tapQualityLimits = "0.2 0.4 0.6 0.8";
%data.scoreRanges = "100 200 300";
echo("[" @ %data.comboTaps @ "] [" @ %data.tapQualityLimits @ "] [" @ LevelData.scoreRanges @ "]");
%data.score = 12.7;
%data.tapScore = 2.5;
echo(%data.score SPC %data.tapScore);
echo(%data.isMemberOfClass("k2dSceneObject") SPC %data.getClassName());
testTimeLine();
testTimeLine(1);
%data.delete();
echo("end");
