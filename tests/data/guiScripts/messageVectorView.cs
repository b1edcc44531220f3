// The message view from script: field defaults, attaching a vector (rows
// of wrapped and newline-split messages set the height), attaching again,
// lines pushed and deleted, an unknown vector, the vector deleted under the
// view, detaching twice, and the usage texts.

echo("defaults");
%d = new GuiMessageVectorCtrl();
echo("  lineSpacing" SPC %d.lineSpacing SPC "lineContinuedIndex" SPC %d.lineContinuedIndex SPC "matchColor" SPC %d.matchColor SPC "maxColorIndex" SPC %d.maxColorIndex SPC "allowedMatches [" @ %d.allowedMatches[0] @ "|" @ %d.allowedMatches[15] @ "]");
echo("  asleep attach ->" SPC %d.attach(new MessageVector(Spare)));
Spare.delete();
%d.delete();

new GuiControlProfile(MsgProfile) { fontType = "DejaVu Sans"; fontSize = 14; modal = true; };
new GuiControl(Root) { extent = "640 480"; };
new GuiMessageVectorCtrl(View) { profile = MsgProfile; position = "0 0"; extent = "400 14"; };
View.allowedMatches[0] = "game";
Root.add(View);
Canvas.setContent(Root);

new MessageVector(Chat);
Chat.pushBackLine("GAME://shop now", 1);
Chat.pushBackLine("a\nb", 2);
Chat.pushBackLine("c\n", 3);

echo("attaching");
echo("  attach ->" SPC View.attach(Chat) SPC "extent" SPC View.getExtent());
echo("  again ->" SPC View.attach("Chat") SPC "extent" SPC View.getExtent());
Chat.pushBackLine("more", 4);
echo("  pushed: extent" SPC View.getExtent());
Chat.pushFrontLine("");
echo("  empty message pushed in front: extent" SPC View.getExtent());
Chat.deleteLine(1);
echo("  line 1 deleted: extent" SPC View.getExtent());
echo("  unknown ->" SPC View.attach(NoSuch));

echo("deleting the vector");
Chat.delete();
echo("  extent" SPC View.getExtent());
View.detach();

echo("spacing");
new MessageVector(Chat2);
Chat2.pushBackLine("one", 0);
Chat2.pushBackLine("two", 0);
View.lineSpacing = 6;
View.attach(Chat2);
echo("  lineSpacing 6: extent" SPC View.getExtent());
View.lineSpacing = -40;
View.attach(Chat2);
echo("  lineSpacing -40: extent" SPC View.getExtent());
View.lineSpacing = 0;
Chat2.delete();

echo("usage texts");
View.attach();
View.detach(1);

View.delete();
Root.delete();
MsgProfile.delete();
