-- Walks a 1,000-word list of ids word by word (string.gmatch), adding up
-- the ids.
local parts = {}
for i = 0, 999 do
   parts[#parts + 1] = tostring(100000 + i * 7)
end
local list = table.concat(parts, " ")

function run()
   local sum = 0
   for word in string.gmatch(list, "[^ \t\n]+") do
      sum = sum + tonumber(word)
   end
   return sum
end
