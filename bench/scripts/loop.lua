-- A 10M-iteration numeric loop over locals.
function run()
   local sum = 0
   for i = 0, 9999999 do
      sum = (sum + i) % 997
   end
   return sum
end
