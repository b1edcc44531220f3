// The captioned containers' classes, defaults and persistent fields, off
// screen: windows, tab books and pages, panes, forms and the menu bar.

new GuiWindowCtrl(Win) {};
echo("window" SPC Win.extent SPC Win.resizeWidth SPC Win.resizeHeight SPC Win.canMove SPC Win.canClose
     SPC Win.canMinimize SPC Win.canMaximize SPC "min size" SPC Win.minSize SPC "close [" @ Win.closeCommand @ "]");
Win.minSize = "70 80";
Win.closeCommand = "echo(\"closed\");";
echo("  set" SPC Win.minSize SPC Win.closeCommand);
echo("  is a label" SPC Win.isMemberOfClass("GuiTextCtrl"));

new GuiTabBookCtrl(Book) {};
echo("book" SPC Book.extent SPC Book.TabPosition SPC Book.TabHeight SPC Book.TabMargin SPC Book.MinTabWidth);
for (%i = 0; %i < 4; %i++)
{
   %edge = getWord("Top Bottom Left Right", %i);
   Book.TabPosition = %edge;
   echo("  position" SPC %edge SPC Book.TabPosition);
}
new GuiTabPageCtrl(Page) {};
echo("page" SPC Page.text SPC Page.extent SPC "a label" SPC Page.isMemberOfClass("GuiTextCtrl"));

new GuiPaneControl(Pane) {};
echo("pane [" @ Pane.caption @ "] [" @ Pane.captionID @ "]" SPC Pane.collapsable SPC Pane.barBehindText SPC Pane.minExtent);

new GuiFormCtrl(Form) { Caption = "Tools"; Movable = 1; ContentLibrary = "Lib"; Content = "Panel"; };
echo("form" SPC Form.Caption SPC Form.Movable SPC Form.HasMenu SPC Form.ContentLibrary SPC Form.Content SPC Form.getMenuID());

new GuiMenuBar(Bar) { extent = "16 16"; };
echo("menu bar" SPC Bar.getClassName() SPC Bar.extent SPC Bar.isMemberOfClass("GuiControl"));
