-- 1M method calls on an object.
local Counter = {}
Counter.__index = Counter
function Counter:bump(x)
   return x + 1
end
local counter = setmetatable({}, Counter)

function run()
   local obj = counter
   local v = 0
   for i = 0, 999999 do
      v = obj:bump(v)
   end
   return v
end
