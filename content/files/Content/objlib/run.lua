-- Start-up script of the scene's script state: the demo's goods, roles and
-- decoration rules, asked by the client through the named functions below.
-- The goods' "data1" is its name, which says what kind of goods it is (the
-- teleporter and the album are known by theirs), "data2" its file: the model
-- of a home piece, or the script that builds a scene.

local BED = "\180\178" -- the bed's name, GBK
local TELEPORTER = "\180\171\203\205\198\247" -- the teleporter's name, GBK: where visitors appear
local ALBUM = "\207\224\178\225" -- the album's name, GBK: its picture can be set

g_goods = {
  [160000] = {data1 = "garden", data2 = "Content\\objlib\\scene\\garden.lua"},
  [170058] = {data1 = "home", data2 = "Content\\models\\floor.mdx"},
  [180001] = {data1 = "chair", data2 = "Content\\models\\chair.mdx"},
  [180002] = {data1 = "sofa", data2 = "Content\\models\\sofa.mdx"},
  [180003] = {data1 = BED, data2 = "Content\\models\\bed.mdx"},
  [180004] = {data1 = "wall", data2 = "Content\\models\\wall.mdx"},
  [180005] = {data1 = TELEPORTER, data2 = "Content\\models\\portal.mdx"},
  -- A screen on the wall: an album piece, whose picture the home bar sets
  -- to a page of the static-content server.
  [180006] = {data1 = ALBUM, data2 = "Content\\models\\screen.mdx"},
  -- Avatar decorations: textures on the body's layouts. Every avatar wears
  -- the body; the shirt is worn over it.
  [190000] = {data1 = "deco", data2 = "body", layouts = {0}, texture = "Content\\models\\Textures\\avatar.dds"},
  [190001] = {data1 = "deco", data2 = "shirt", layouts = {0}, texture = "Content\\models\\Textures\\avatar.dds"},
}

g_role_table = {
  [1] = {path = "Content\\models\\avatar.mdx"},
  [2] = {path = "Content\\models\\avatar.mdx"},
}

function GetGoodsInfo(id, key)
  local goods = g_goods[id]
  if goods == nil then return nil end
  return goods[key]
end

function GetDefaultSceneGoodsID(kind) return 160000 end
function GetDefaultHomeGoodsID(kind) return 170058 end
function GetDefaultPortalGoodsID(kind) return 180005 end

-- Television goods have the sub id 7; nothing else is asked by name.
function GetSubID(name)
  if name == "\181\231\202\211\187\250" then return 7 end
  return 0
end

function ExplainString(text) return text end

function GetUserData(kind, key) return nil end

-- An avatar's decoration: the body first, then the known goods of the
-- list, at most 12 in all.
function ComputeUserDeco(list)
  local out = {190000}
  for i = 1, #list do
    if g_goods[list[i]] ~= nil and list[i] ~= 190000 and #out < 12 then out[#out + 1] = list[i] end
  end
  return out
end

-- What a decoration goods item puts on a role: layout ids, the kind
-- (0 textures, 1 a model), the texture or model path, the attachment name.
function GetUserDecoInfo(role, id)
  local goods = g_goods[id]
  if goods == nil or goods.layouts == nil then return nil end
  if goods.model ~= nil then return {}, 1, goods.model, goods.attach end
  return goods.layouts, 0, goods.texture, nil
end

function ValidDecoListWithNew(list, id)
  local out = ComputeUserDeco(list)
  table.remove(out, 1)
  if g_goods[id] ~= nil and #out < 12 then out[#out + 1] = id end
  return out
end

function DecoConfigToDecoList(config) return ValidDecoListWithNew(config, 0) end

function DecoListToDecoConfig(value, list) return ValidDecoListWithNew(list, 0) end
