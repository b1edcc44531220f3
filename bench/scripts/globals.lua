-- 1M reads of a global variable inside a function.
step = 7

function run()
   local sum = 0
   for i = 0, 999999 do
      sum = (sum + step) % 997
   end
   return sum
end
