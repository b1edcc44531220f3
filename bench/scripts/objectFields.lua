-- 100k objects made with two fields by a constructor, a field read from
-- each, and dropped again.
local Thing = {}
Thing.__index = Thing
function Thing.new(a)
   return setmetatable({ a = a, b = "x" }, Thing)
end

function run()
   local sum = 0
   for i = 0, 99999 do
      local o = Thing.new(i)
      sum = (sum + o.a) % 997
   end
   return sum
end
