// Arithmetic, comparison, logic and bit operators, their precedence and
// the order in which operands are evaluated.
echo(1 + 2 * 3);
echo((1 + 2) * 3);
echo(10 - 4 - 3);
echo(2 * 3 / 4);
echo(7 / 2);
echo(-7 / 2);
echo(1 / 0);
echo(-1 / 0);
echo(17 % 5);
echo(-17 % 5);
echo(17 % -5);
echo(17 % 0);
echo(5 - -3);
echo(-(2 + 3));
echo((1 < 2) SPC (2 < 1) SPC (2 <= 2) SPC (3 >= 4) SPC (3 > 2) SPC (2 == 2) SPC (2 != 2));
echo(0.1 + 0.2 == 0.3);
echo(1 + 2 == 3 && 4 > 3);
%e = "";
%t = "abc";
echo(!0 SPC !5 SPC !%e SPC !%t SPC !0.0 SPC !0.5);
echo(~0 SPC ~5);
echo((6 & 3) SPC (6 | 3) SPC (6 ^ 3));
echo((1 << 4) SPC (256 >> 2) SPC (1 | 2 << 1));
echo(1 + 2 << 1);
echo(2 & 3 == 3);
echo(1 | 2 ^ 3 & 1);
echo(1 + 2 @ 3);
echo(2 @ 3 == 23);
echo(0 || 1 && 0);
echo(5 > 3 ? "yes" : "no");
echo(0 ? "a" : "b");
// && and || stop at the deciding operand and yield its value.
echo(3 && 4);
echo(0 && 4);
echo(3 || 4);
echo(0 || 0);
function noisy(%v) { echo("noisy " @ %v); return %v; }
echo(noisy(0) && noisy(1));
echo(noisy(2) || noisy(3));
// The right operand is evaluated before the left one for arithmetic,
// comparisons and shifts.
echo(noisy(10) - noisy(4));
echo(noisy(1) < noisy(2));
echo(noisy(1) << noisy(3));
echo(noisy("a") @ noisy("b"));
// Compound assignment.
%i = 5;
%i++;
echo(%i);
%i--;
%i--;
echo(%i);
%i += 10;
echo(%i);
%i -= 2.5;
echo(%i);
%i *= 2;
echo(%i);
%i /= 4;
echo(%i);
%j = 14;
%j %= 4;
echo(%j);
%j |= 8;
echo(%j);
%j &= 12;
echo(%j);
%j ^= 5;
echo(%j);
%j <<= 3;
echo(%j);
%j >>= 2;
echo(%j);
%b = %a = 3;
echo(%a SPC %b);
