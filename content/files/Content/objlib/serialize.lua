-- Turns script tables into Lua text that loads them back: the saved tables of
-- the UI are written with serialize_table and read by running the text.
--   slk(key)           the key as it stands in a table constructor
--   slt(t, indent)     the constructor text of table t
--   serialize_table(name, t)   "name = {...}\n"
-- Only numbers, strings, booleans and tables are kept; functions, userdata
-- and tables met a second time on the way down are left out.

local function number_text(v)
  if v ~= v then return "0/0" end
  if v == 1/0 then return "1/0" end
  if v == -1/0 then return "-1/0" end
  if v == math.floor(v) and v >= -2^53 and v <= 2^53 then
    return string.format("%.0f", v)
  end
  return string.format("%.17g", v)
end

local function value_text(v, indent, seen)
  local kind = type(v)
  if kind == "number" then return number_text(v) end
  if kind == "string" then return string.format("%q", v) end
  if kind == "boolean" then return tostring(v) end
  if kind == "table" then return slt(v, indent, seen) end
  return nil
end

function slk(key)
  local kind = type(key)
  if kind == "string" then return "[" .. string.format("%q", key) .. "]" end
  if kind == "number" then return "[" .. number_text(key) .. "]" end
  if kind == "boolean" then return "[" .. tostring(key) .. "]" end
  return nil
end

function slt(t, indent, seen)
  indent = indent or ""
  seen = seen or {}
  if seen[t] then return nil end
  seen[t] = true
  local inner = indent .. "  "
  local lines = {}
  for key, value in pairs(t) do
    local k = slk(key)
    local v = value_text(value, inner, seen)
    if k ~= nil and v ~= nil then
      lines[#lines + 1] = inner .. k .. " = " .. v .. ",\n"
    end
  end
  seen[t] = nil
  table.sort(lines)
  return "{\n" .. table.concat(lines) .. indent .. "}"
end

function serialize_table(name, t)
  if type(name) ~= "string" or type(t) ~= "table" then return nil end
  return name .. " = " .. (slt(t, "") or "{}") .. "\n"
end
