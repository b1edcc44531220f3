// A float converted to an integer and taken at once by an integer operation
// (the left operand of %, ^, &, |, >> and <<): the same results as the
// conversion followed by the operation, for fractions, negatives, NaN, the
// ends of the range and texts.
function floatToIntRow(%x, %label)
{
   echo((%label $= "" ? %x : %label) @ ": " @ (%x % 7) SPC (%x ^ 5) SPC (%x & 6) SPC (%x | 8) SPC (%x >> 1) SPC (%x << 2)
        SPC ((%x * 2) % 5) SPC ((%x + 0.5) | 0) SPC ((%x - 1) % 0) SPC ((%x / 2) % -1));
}
floatToIntRow(0);
floatToIntRow(9.75);
floatToIntRow(-9.75);
floatToIntRow(2147483648);
floatToIntRow(1e20);
floatToIntRow(-1e20);
floatToIntRow(0 / 0, "nan");
floatToIntRow("12 apples");
floatToIntRow("");
// In a loop, where the first run fuses the pair and later runs take the
// fused instruction.
%sum = 0;
for (%i = 0; %i < 50; %i++)
   %sum = (%sum + %i * 1.5) % 97;
echo("loop " @ %sum);
