-- 100k objects created, a field read from each, and deleted again (a table
-- entered into and removed from an id table, as objects are registered).
local Thing = {}
Thing.__index = Thing
local registry = {}
local nextId = 1
function Thing.new(value)
   local o = setmetatable({ value = value }, Thing)
   o.id = nextId
   nextId = nextId + 1
   registry[o.id] = o
   return o
end
function Thing:delete()
   registry[self.id] = nil
end

function run()
   local sum = 0
   for i = 0, 99999 do
      local o = Thing.new(i)
      sum = (sum + o.value) % 997
      o:delete()
   end
   return sum
end
