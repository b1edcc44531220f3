new ScriptObject(Thing : Template, 1, 2)
{
   class = "Thing";
   value[0] = 5;
   datablock = SomeData;
   new SimSet(Child) { };
   new SimGroup([Inner]) { };
};
datablock SomeData(Data : Base)
{
   speed = 10;
   list = 1;
};
%msg = newmsg Message(Hello : World) { text = "hi"; };
%obj.field[3] *= 2;
%obj.pos = {1, 2, 3};
%kid = %obj-->child.val;
%other = %obj->(%name).field;
%x = *%tagRef;
