// The 2D utility functions: bit values and masks, minimum and maximum, the
// version, the default scene graph and script asserts.

echo(bit(0) SPC bit(31) SPC bit(32) SPC bit(-1) SPC bit(5));
echo(bitInverse(0) SPC bitInverse(31) SPC bitInverse(40));
echo(addBitToMask("0", 31) SPC addBitToMask("4", 0) SPC addBitToMask("4", 32));
echo(removeBitFromMask("7", 1) SPC removeBitFromMask("4294967295", 31) SPC removeBitFromMask("7", -3));
// A mask text that holds no number is 0.
echo(addBitToMask("", 1) SPC addBitToMask("none", 2) SPC removeBitFromMask("x", 0));
echo(bits("0 1 5") SPC bits("0 40") SPC bits(" 31\t0\n"));
echo(bits(""));
echo(k2dGetMin(3, -2) SPC k2dGetMax(1.5, 2) SPC k2dGetMin("", 4) SPC k2dGetMax(-1, -1.5));
echo(getK2DVersion());
k2dBeginScene(NoSuchScene);
new ScriptObject(NotAScene);
k2dBeginScene(NotAScene);
k2dBeginScene();
NotAScene.delete();
k2dEndScene();
k2dAssert(0, "never reported");
k2dAssertISV(1, "never reported");
k2dAssertISV("true", "never reported");
echo("end");
