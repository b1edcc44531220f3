-- Reads a 100,000-line text file line by line (io.lines), counting the
-- lines and their characters. The file (CR LF lines, as the script program
-- writes them) is written once.
local dir = os.getenv("TMPDIR")
if dir == nil or dir == "" then dir = "/tmp" end
local path = dir .. "/korvane-readLines-bench.txt"
local out = assert(io.open(path, "wb"))
for i = 0, 99999 do
   out:write("line " .. i .. " of the text the file object reads back\r\n")
end
out:close()

function run()
   local lines, chars = 0, 0
   for line in io.lines(path) do
      -- io.lines keeps the CR of a CR LF end.
      chars = chars + #line - 1
      lines = lines + 1
   end
   return lines .. " " .. chars
end
