// The 2D vector functions: "x y" arguments, "%f" results, and the warning for
// a vector argument of fewer than two words.

echo(k2dVectorAdd("1 2", "3 4"));
echo(k2dVectorSub("1 2", "3 5"));
echo(k2dVectorMult("1 2", "3 -4"));
echo(k2dVectorScale("1 -2", 3));
echo(k2dVectorNormalise("3 4"));
echo(k2dVectorNormalise("0 0"));
echo(k2dVectorDot("1 2", "3 4"));
echo(k2dVectorDistance("0 0", "3 4") SPC k2dVectorLength("3 4"));
// Only the first two numbers of a vector count.
echo(k2dVectorAdd("1 2 100", "3 4 100"));
echo(k2dVectorCompare("0 0", "0.00005 0") SPC k2dVectorCompare("0 0", "0.00005 0", 0) SPC k2dVectorCompare("2 3", "2 3", 0));
echo(k2dVectorCompare("0 0", "3 4", 5) SPC k2dVectorCompare("0 0", "3 4", 4.9));
echo(k2dAngleToPoint("0 0", "0 -1") SPC k2dAngleToPoint("0 0", "1 0") SPC k2dAngleToPoint("0 0", "0 1") SPC k2dAngleToPoint("0 0", "-1 0"));
echo(k2dAngleToPoint("10 10", "11 9"));
echo(k2dAngleBetween("1 0", "0 0") SPC k2dAngleBetween("2 0", "0 5") SPC k2dAngleBetween("1 0", "-3 0"));
echo(k2dRectNormalise("5 1", "2 7"));
echo(k2dRectNormalise("-1 -2", "3 4"));
echo("[" @ k2dVectorAdd("1", "2 3") @ "]");
echo("[" @ k2dVectorScale("", 2) @ "]");
echo("[" @ k2dVectorLength("7") @ "]");
echo("[" @ k2dVectorCompare("1 1", "1") @ "]");
echo("[" @ k2dRectNormalise("1 1", "") @ "]");
