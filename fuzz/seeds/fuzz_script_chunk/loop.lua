local t = {1, 2, "x"}
for i, v in ipairs(t) do print(i, v) end
