/// Adds two numbers.
function add(%a, %b)
{
   return %a + %b;
}

function Thing::describe(%this, %extra)
{
   %text = %this.name SPC "is" TAB %extra NL 'tagged';
   if (%text $= "" || !%extra)
      return "nothing";
   else if (%extra >= 3 && %extra < 10)
      %text = %text @ %extra++;
   return Parent::describe(%this, %text);
}

package Extras
{
   function add(%a, %b) { return Parent::add(%a, %b) * 2; }
};
