// Locals given integer results of % ^ & | >> << on a float (the result
// stored straight into the local) and then read back as text, as a float,
// as an integer and through eval, in loops so that later rounds take the
// same instructions as the first. Values cross 2^24 (where a float stops
// holding every integer) and 2^31, and turn negative.
function integerLocalsReport()
{
   %out = "sum";
   %sum = 0;
   for (%i = 0; %i < 40; %i++)
   {
      %sum = (%sum + %i) % 97;
      if (%i % 13 == 0)
         %out = %out SPC %sum @ "/" @ (%sum + 0.25) @ "/" @ (%sum * 2);
   }

   %out = %out NL "wide";
   for (%i = 0; %i < 4; %i++)
   {
      %w = (%i * 2147483648.5) | 0;
      %out = %out SPC %w @ "/" @ (%w + 0.5) @ "/" @ (%w % 1000) @ "/" @ (%w $= "0");
   }

   %out = %out NL "edge";
   for (%i = 0; %i < 4; %i++)
   {
      %e = (16777214.5 + %i) | 0;
      %out = %out SPC %e @ "/" @ (%e + 0) @ "/" @ (%e - 16777000) @ "/" @ (%e >> 1);
   }

   %out = %out NL "negative";
   for (%i = 0; %i < 4; %i++)
   {
      %n = (%i - 10.5) % 7;
      %s = (%i * -3.25) >> 1;
      %out = %out SPC %n @ "/" @ (%n + 0) @ "/" @ %s @ "/" @ (%s * 1.5) @ "/" @ (%n & %s);
   }

   %out = %out NL "mixed";
   %m = 3;
   for (%i = 0; %i < 3; %i++)
   {
      %m = (%m * 3.5) ^ 1;
      %out = %out SPC %m;
      %m = %m / 4;
      %out = %out SPC %m;
      %m = %m @ "5";
      %out = %out SPC %m;
      %m = (%m + 0.5) & 255;
      %out = %out SPC %m @ "/" @ (%m + 0.5);
   }

   %out = %out NL "eval";
   %v = 1;
   for (%i = 0; %i < 3; %i++)
   {
      %v = (%v * 10 + %i) << 1;
      eval("%v = %v + 0.5;");
      %out = %out SPC %v;
      %v = (%v + 1) | 0;
      %out = %out SPC eval("return %v;") @ "/" @ eval("return %v * 2;");
      eval("%v = \"7 apples\";");
      %v = (%v * 1) % 5;
      %out = %out SPC %v @ "/" @ (%v + 0.5);
   }
   return %out;
}

echo(integerLocalsReport());
// The second call starts with empty locals and repeats the first.
echo(integerLocalsReport() $= integerLocalsReport());
