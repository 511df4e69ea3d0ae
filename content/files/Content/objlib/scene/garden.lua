-- The demo's scene around a home: a lawn under a sky, with trees around the
-- house. Objects are placed by their info tables (0-2 position, 3-5 angles,
-- 6-8 scale, 9-12 rotation quaternion).
g_scene_name = "garden"

InsertObjectByInfo("garden_sky", "Content\\models\\sky.mdx", {0, 0, 0}, true)
InsertObjectByInfo("garden_lawn", "Content\\models\\lawn.mdx", {0, 0, 0}, true)

local trees = {
  {-900, 0, -700, 1.2}, {950, 0, -800, 1.0}, {-1100, 0, 600, 0.9},
  {1200, 0, 700, 1.3}, {-300, 0, -1400, 1.1}, {500, 0, 1500, 0.8},
}
for i, t in ipairs(trees) do
  InsertObjectByInfo("garden_tree_" .. i, "Content\\models\\tree.mdx",
                     {t[1], t[2], t[3], 0, 0, 0, t[4], t[4], t[4]}, true)
end
