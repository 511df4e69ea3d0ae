-- The demo's scene around a home: a lawn under a sky, with trees around the
-- house. Objects are placed by their info tables (0-2 position, 3-5 angles,
-- 6-8 scale, 9-12 rotation quaternion).
g_scene_name = "garden"

-- Daylight: a sun from high over the front right, a little warm, and a
-- bluish fill from the sky so that faces turned from the sun are not black.
-- The lights are cleared first, as the scene is built again on each entry.
ClearLight()
SetLighting(true)
SetAmbient(0.42, 0.44, 0.5, 1)
SetDiffuse(0.85, 0.85, 0.85, 1)
AddDirLight(-0.35, -0.8, 0.5)
SetLightColor(0, 1.0, 0.95, 0.85, 1)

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
