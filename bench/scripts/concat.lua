-- 1M string concatenations: a text grows two characters at a time and starts
-- again every 64 steps.
function run()
   local text = ""
   for i = 0, 999999 do
      text = text .. "ab"
      if i % 64 == 63 then
         text = ""
      end
   end
   return text
end
