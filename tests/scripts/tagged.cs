// Tagged strings: a tagged literal is the byte 1 followed by its tag number.
function tagNumber(%tagged)
{
   for (%i = 1; %i < 100000; %i++)
      if (%tagged $= ("\x01" @ %i))
         return %i;
   return 0;
}
function tagOf(%text) { return 'shared'; }
%first = 'hello';
%second = 'hello';
%other = 'world';
echo(%first $= %second);
echo(%first $= %other);
echo(tagNumber(%first) > 0);
echo(tagNumber(%other) > 0);
echo(tagNumber(%first) != tagNumber(%other));
echo(tagOf(1) $= 'shared');
// A literal's code position keeps its tag on every run of it.
for (%i = 0; %i < 3; %i++)
   %seen[%i] = 'again';
echo(%seen0 $= %seen1 && %seen1 $= %seen2);
echo(%seen0 $= %first);
echo('hello' $= "hello");
