-- 1M method calls on an object, each reading and writing a field.
local FieldCounter = {}
FieldCounter.__index = FieldCounter
function FieldCounter:bump(x)
   self.count = self.count + x
   return self.count
end
local fieldsBench = setmetatable({ count = 0 }, FieldCounter)

function run()
   local o = fieldsBench
   o.count = 0
   for i = 0, 999999 do
      o:bump(1)
   end
   return o.count
end
