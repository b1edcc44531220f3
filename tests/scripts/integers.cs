// Integer edge cases: every result is defined.
echo((1 << 63) % -1);
echo(-1 % -1);
echo(7 % -1);
echo(5 % 0);
echo((1 << 63) / -1);
echo(1 << 64);
echo(1 << 100);
echo(1 << -1);
echo(-1 >> 64);
echo(-16 >> 200);
echo(16 >> 64);
echo(16 >> -3);
echo(-8 << 2);
echo(-1 << 63 >> 63);
echo((1 << 62) >> 61);
echo((1 << 32) | 0);
echo((1 << 31) | 0);
echo(~(1 << 63) >> 62);
// Floats to integers: NaN gives 0, the ends of the range saturate.
%nan = 0 / 0;
echo(%nan | 0);
echo((0 / 0) | 0);
echo((1e30 * 1e30) | 0);
echo((-1e30 * 1e30) % 7);
echo((1e30 * 1e30) >> 32);
echo(1e30 | 0);
%big = 1e20;
echo(%big | 0);
echo(3000000000 | 0);
echo(-2.9 | 0);
echo(2.9 | 0);
// Texts as integers keep their sign.
echo("-8" | 0);
echo("-8" >> 1);
function negText() { return "-8 x"; }
function kvNegativeWord() { return "-8"; }
echo(kvNegativeWord() % 3);
echo(kvNegativeWord() >> 1);
echo(negText() % 3);
%w = kvNegativeWord();
echo(%w % 3);
// A text longer than 255 characters keeps its numeric value.
%long = "1234";
for (%i = 0; %i < 300; %i++)
   %long = %long @ " ";
echo(%long + 1);
echo(%long | 0);
%pad = "42";
for (%i = 0; %i < 300; %i++)
   %pad = "0" @ %pad;
echo(%pad + 0);
echo(%pad % 5);
